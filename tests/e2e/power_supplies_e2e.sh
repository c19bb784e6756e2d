#!/usr/bin/env bash
# The real program over emulated power supplies: a umockdev test bed holds the laptop's
# battery, mains adapter, a second battery or a UPS, as the kernel shows them, and each
# change is announced by a uevent as the kernel does. Through a real upowerd (each scenario
# on a bus of its own) the read-outs follow discharging, charging, plugging and unplugging
# with NEEDED.WAV once per return of mains and none at a start on mains, two batteries
# summed, a UPS beside the battery left out, a desktop without a battery on mains, and
# upowerd's recomputation of the time left within the same minute without a beep. Without
# UPower the program reads the same test bed itself and follows its uevents at once.
source "$(dirname "$0")/lib.sh"

UPOWERD=/usr/libexec/upowerd
[ -x "$UPOWERD" ] || fail "upowerd is not installed (package upower)"
command -v umockdev-wrapper >/dev/null || fail "umockdev-wrapper is not installed (package umockdev)"
/usr/bin/python3 -c "import gi; gi.require_version('UMockdev', '1.0')" 2>/dev/null \
  || fail "the umockdev bindings are not installed (packages gir1.2-umockdev-1.0, python3-gi)"

start_display
start_sound_server 16000 1
make_program_dir
printf '[NUBO]\nSound=1\n' >"$PROGRAM_DIR/NUBO.INI"
# What the program reads of the kernel's tree while upowerd reads the test bed: nothing, so
# that until upowerd answers the reading is the failed query, "battery".
mkdir -p "$T/no-power-supplies"

SCENARIO_PIDS=()
# A scenario's processes end before the next begins; the trap ends any left at a failure.
end_scenario() {
  local pid
  for pid in "${SCENARIO_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${SCENARIO_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  SCENARIO_PIDS=()
  [ -z "${TESTBED_FD:-}" ] || exec {TESTBED_FD}>&-
  TESTBED_FD=
}

# scenario NAME: a new test bed; what is played from now on counts for this scenario.
scenario() {
  end_scenario
  SCENARIO=$1
  mkfifo "$T/$1.commands"
  umockdev-wrapper /usr/bin/python3 "$(dirname "$0")/power_testbed.py" <"$T/$1.commands" \
    >"$T/$1.answers" 2>"$T/$1-testbed.log" &
  SCENARIO_PIDS+=($!); NUBO_PIDS+=($!)
  exec {TESTBED_FD}>"$T/$1.commands"
  wait_for 10 test -s "$T/$1.answers" || fail "$1: the test bed did not start: $(cat "$T/$1-testbed.log")"
  TESTBED_ROOT=$(head -n 1 "$T/$1.answers")
  ANSWERS=1
  SOUNDS_FROM=$(wc -l <"$T/pa.log")
}

# testbed COMMAND...: one command of power_testbed.py, answered before this returns.
testbed() {
  echo "$*" >&"$TESTBED_FD"
  ANSWERS=$((ANSWERS + 1))
  answered() { [ "$(wc -l <"$T/$SCENARIO.answers")" -ge "$ANSWERS" ]; }
  wait_for 10 answered || fail "$SCENARIO: the test bed did not answer '$*'"
  [ "$(sed -n "${ANSWERS}p" "$T/$SCENARIO.answers")" = ok ] \
    || fail "$SCENARIO: '$*': $(sed -n "${ANSWERS}p" "$T/$SCENARIO.answers")"
}

# add_laptop ONLINE STATUS [ENERGY_NOW CAPACITY]: the mains adapter and the battery as a
# kernel driver shows them, 30 of 60 Wh (50 %) at 12 W unless told otherwise.
add_laptop() {
  testbed add AC power_supply type=Mains online="$1"
  testbed add BAT0 power_supply type=Battery present=1 status="$2" energy_full=60000000 \
    energy_full_design=60000000 energy_now="${3:-30000000}" power_now=12000000 voltage_now=12000000 \
    capacity="${4:-50}" technology=Li-ion manufacturer=Nubo model_name=Laptop serial_number=1
}

# A real upowerd over the test bed, on a system bus of its own.
start_upowerd() {
  dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 \
    --address="unix:path=$T/$SCENARIO.sock" >"$T/$SCENARIO-bus.txt"
  SCENARIO_PIDS+=($(sed -n 2p "$T/$SCENARIO-bus.txt")); NUBO_PIDS+=(${SCENARIO_PIDS[-1]})
  export DBUS_SYSTEM_BUS_ADDRESS=$(sed -n 1p "$T/$SCENARIO-bus.txt")
  : >"$T/upower.conf"
  mkdir -p "$T/$SCENARIO-history"
  UMOCKDEV_DIR=$TESTBED_ROOT UPOWER_CONF_FILE_NAME=$T/upower.conf UPOWER_HISTORY_DIR=$T/$SCENARIO-history \
    umockdev-wrapper "$UPOWERD" -r -v >"$T/$SCENARIO-upowerd.log" 2>&1 &
  SCENARIO_PIDS+=($!); NUBO_PIDS+=($!)
  wait_for 10 system_name_present org.freedesktop.UPower || fail "$SCENARIO: upowerd did not start"
}

# run_nubo SYSFS_ROOT: the program, reading the kernel's tree from that umockdev root.
run_nubo() {
  UMOCKDEV_DIR=$1 umockdev-wrapper "$NUBO" >"$T/$SCENARIO-nubo.out" 2>&1 &
  NUBO_PID=$!
  SCENARIO_PIDS+=($NUBO_PID); NUBO_PIDS+=($NUBO_PID)
  WID=$(await 15 main_window) || fail "$SCENARIO: no window"
}

# shows TIME PERCENT CAPTION: the read-outs show these texts and the window this caption.
shows() {
  local picture
  for text in "$1" "$2"; do
    picture="$T/led-${text// /_}.png"
    [ -s "$picture" ] || reference --columns 4 --caption "$text" --out "$picture"
  done
  region_matches "$WID" 0 22 "$T/led-${1// /_}.png" && region_matches "$WID" 36 22 "$T/led-${2// /_}.png" \
    && [ "$(xdotool getwindowname "$WID")" = "$3" ]
}
expect_shows() {
  wait_for 5 shows "$@" || {
    xwd -id "$WID" -silent | convert xwd:- "$T/$SCENARIO.png"
    fail "$SCENARIO: the window does not show $1, '$2', '$3' but '$(xdotool getwindowname "$WID")'; see $T/$SCENARIO.png"
  }
}

# sounds NAME: how many streams the sound server made for sounds of that name since the
# scenario began ("NEEDED.WAV", or "bell-window-system" for a beep). A beep and NEEDED.WAV
# played together are mixed, so the recording would not show NEEDED.WAV as it is.
sounds() { tail -n +"$((SOUNDS_FROM + 1))" "$T/pa.log" | grep -c "Created input [0-9]* \"$1\"" || true; }
needed_plays() { sounds NEEDED.WAV; }
beeps() { sounds bell-window-system; }
beeps_are() { [ "$(beeps)" = "$1" ]; }
expect_needed() { [ "$(needed_plays)" = "$1" ] || fail "$SCENARIO: NEEDED.WAV played $(needed_plays) times, not $1"; }

# --- Through upowerd ---------------------------------------------------------------------
# 30.1 of 60 Wh at 12 W is 2:30:30: upowerd's recomputation to 30 Wh, 2:30:00, changes the
# seconds and nothing the read-outs show.
scenario discharging
add_laptop 0 Discharging 30100000 50
start_upowerd
run_nubo "$T/no-power-supplies"
expect_shows 2:30 " 50X" Battery
wait_for 5 beeps_are 2 || fail "$SCENARIO: $(beeps) beeps for the start and upowerd's answer, not 2"
testbed set BAT0 energy_now=30000000
testbed set BAT0 energy_now=29000000 capacity=48
expect_shows 2:25 " 48X" Battery
wait_for 5 beeps_are 3 || fail "$SCENARIO: $(beeps) beeps after upowerd's recomputation and a new charge, not 3"
! wait_for 1 beeps_are 4 || fail "$SCENARIO: upowerd's recomputation within the minute beeped"
pass "upowerd: discharging shows 2:30 and 50 %; its recomputation of the seconds left gives no beep"

scenario plugging
add_laptop 0 Discharging
start_upowerd
run_nubo "$T/no-power-supplies"
expect_shows 2:30 " 50X" Battery
testbed set AC online=1
testbed set BAT0 status=Charging
expect_shows 2:15 " 50X" Charging
expect_needed 1
testbed set AC online=0
testbed set BAT0 status=Discharging
expect_shows 2:30 " 50X" Battery
expect_needed 1
testbed set AC online=1
testbed set BAT0 status=Charging
expect_shows 2:15 " 50X" Charging
expect_needed 2
pass "upowerd: plugged, unplugged and plugged again, NEEDED.WAV once per return of mains"

scenario charging
add_laptop 1 Charging 48000000 80
start_upowerd
run_nubo "$T/no-power-supplies"
expect_shows 3:36 " 80X" Charging
expect_needed 0
pass "upowerd: a start on mains while charging shows 80 % and plays no NEEDED.WAV"

scenario two-batteries
testbed add AC power_supply type=Mains online=0
testbed add BAT0 power_supply type=Battery present=1 status=Discharging energy_full=50000000 \
  energy_now=40000000 power_now=10000000 voltage_now=12000000 capacity=80
testbed add BAT1 power_supply type=Battery present=1 status=Unknown energy_full=20000000 \
  energy_now=10000000 power_now=0 voltage_now=12000000 capacity=50
start_upowerd
run_nubo "$T/no-power-supplies"
expect_shows 5:00 " 71X" Battery
pass "upowerd: two batteries, 50 of 70 Wh at 10 W, show 71 % and 5:00"

# A USB UPS at 70 %, as upowerd's own tests emulate one (it would become UPower's display device).
scenario ups
add_laptop 0 Discharging
testbed add hiddev0 usbmisc +DEVNAME=null +UPOWER_VENDOR=Nubo +UPOWER_BATTERY_TYPE=ups +UPOWER_FAKE_DEVICE=1 \
  +UPOWER_FAKE_HID_CHARGING=0 +UPOWER_FAKE_HID_PERCENTAGE=70
start_upowerd
wait_for 5 sh -c "upower -e | grep -q ups_hiddev0" || fail "$SCENARIO: upowerd made no UPS"
run_nubo "$T/no-power-supplies"
expect_shows 2:30 " 50X" Battery
pass "upowerd: a UPS at 70 % beside the battery leaves the battery's 50 % and 2:30"

scenario desktop
testbed add AC power_supply type=Mains online=1
start_upowerd
run_nubo "$T/no-power-supplies"
expect_shows 0:00 "  0X" Charging
expect_needed 0
pass "upowerd: a desktop without a battery is on mains"

# --- The kernel's tree, without UPower ---------------------------------------------------
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$T/no-system-bus

scenario sysfs
add_laptop 0 Discharging
testbed add UPS0 power_supply type=UPS present=1 status=Discharging energy_full=100000000 \
  energy_now=70000000 power_now=22222000 capacity=70
run_nubo "$TESTBED_ROOT"
expect_shows 2:30 " 50X" Battery
pass "sysfs: the battery's 50 % and 2:30, the UPS beside it left out"
start=$(now_us)
testbed set BAT0 energy_now=29000000 capacity=48
expect_shows 2:25 " 48X" Battery
pass "sysfs: a change announced by a uevent shows in $((($(now_us) - start) / 1000)) ms"
testbed set AC online=1
testbed set BAT0 status=Charging
expect_shows 2:09 " 48X" Charging
expect_needed 1
pass "sysfs: plugging in shows the mains and plays NEEDED.WAV once"

scenario sysfs-desktop
testbed add AC power_supply type=Mains online=1
run_nubo "$TESTBED_ROOT"
expect_shows 0:00 "  0X" Charging
pass "sysfs: a desktop without a battery is on mains"
end_scenario
