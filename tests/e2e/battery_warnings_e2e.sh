#!/usr/bin/env bash
# The low-battery warning and the critical action of the real program, against the UPower and
# logind mocks on a private system bus and a notification server mock on a private session
# bus, with a sound server: falling through 11, 10 and 9 % on battery turns the read-outs red
# (read from the window's pixels), sends one Notify of urgency 2 and plays "LOWBATT.WAV" once;
# at 5 % the countdown box opens, and mains power during it closes the box, brings the user's
# colours back and nothing runs; back on battery the countdown starts again and calls logind's
# Suspend once when it ends. The program's wall clock is libfaketime's, read from a file the
# test rewrites, so the 60 s of the countdown pass in a moment while Qt's timers keep time.
source "$(dirname "$0")/lib.sh"

FAKETIME_LIB=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
[ -r "$FAKETIME_LIB" ] || fail "libfaketime is not installed (package faketime)"

start_display
start_sound_server
start_session_bus
/usr/bin/python3 -m dbusmock --template notification_daemon -l "$T/notifications.log" >"$T/notifications.out" 2>&1 &
NUBO_PIDS+=($!)
session_name_present() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.freedesktop.Notifications | grep -q true
}
wait_for 10 session_name_present || fail "the notification server mock did not start"
start_system_bus
start_logind_mock
start_upower_mock true
set_display_device 55.0 7200 2
make_program_dir
printf '[NUBO]\nSound=1\nBattery Critical Action=1\n' >"$PROGRAM_DIR/NUBO.INI"

# The program's wall clock: real time plus the offset in this file.
echo "+0" >"$T/faketime"
move_clock() { echo "+$1" >"$T/faketime"; }
LD_PRELOAD=$FAKETIME_LIB FAKETIME_TIMESTAMP_FILE="$T/faketime" FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1 \
  start_nubo
WID=$(await 15 main_window) || fail "no window"

# shows TIME PERCENT LIT: the two battery read-outs show these texts lit in that colour.
shows() {
  local picture
  for text in "$1" "$2"; do
    picture="$T/led-${text// /_}-$3.png"
    [ -s "$picture" ] || reference --columns 4 --caption "$text" --lit "$3" --out "$picture"
  done
  region_matches "$WID" 0 22 "$T/led-${1// /_}-$3.png" && region_matches "$WID" 36 22 "$T/led-${2// /_}-$3.png"
}
expect_shows() {
  wait_for 5 shows "$@" || {
    xwd -id "$WID" -silent | convert xwd:- "$T/window.png"
    fail "the read-outs do not show '$1' '$2' lit in $3; see $T/window.png"
  }
}
RED=255
GREEN=65280
expect_shows "2:00" " 55X" $GREEN

notify_calls() {
  gdbus call --session --dest org.freedesktop.Notifications --object-path /org/freedesktop/Notifications \
    --method org.freedesktop.DBus.Mock.GetCalls
}
notify_count() { notify_calls | grep -o "'Notify'" | wc -l; }
notified() { [ "$(notify_count)" -ge "$1" ]; }
warning_sounds() { grep -c 'Created input [0-9]* "LOWBATT.WAV"' "$T/pa.log" || true; }
suspend_calls() { logind_calls | grep -o "'Suspend', \[<true>\]" | wc -l; }
suspended() { [ "$(suspend_calls)" -ge 1 ]; }
box_window() { some_window --all --onlyvisible --pid "$NUBO_PID" --name '^Nubo! Battery$'; }
box_shown() { box_window >/dev/null; }
box_gone() { ! box_shown; }
# The box opens over the main window; moved aside, it leaves the read-outs to be seen.
move_box_aside() { xdotool windowmove "$(box_window)" 400 300; }

# --- The warning ------------------------------------------------------------------------
update_display_device "{'Percentage': <11.0>, 'TimeToEmpty': <int64 1650>}"
expect_shows "0:27" " 11X" $GREEN
update_display_device "{'Percentage': <10.0>, 'TimeToEmpty': <int64 1500>}"
expect_shows "0:25" " 10X" $RED
wait_for 5 notified 1 || fail "no notification at 10 %: $(notify_calls)"
update_display_device "{'Percentage': <9.0>, 'TimeToEmpty': <int64 1350>}"
expect_shows "0:22" "  9X" $RED
wait_for 5 bash -c "grep -q 'Created input [0-9]* \"LOWBATT.WAV\"' '$T/pa.log'" || fail "the warning sound did not play"
# Whatever came late would have come by now: the 9 % reading shows.
[ "$(notify_count)" = 1 ] || fail "falling through 11, 10, 9 % notified $(notify_count) times: $(notify_calls)"
notify_calls | grep -qF "'urgency': <byte 0x02>" || fail "the notification is not of urgency 2: $(notify_calls)"
notify_calls | grep -qF "<'The battery is at 10 %: 0:25 hrs left.'>" || fail "the notification says: $(notify_calls)"
[ "$(warning_sounds)" = 1 ] || fail "the warning sound played $(warning_sounds) times"
pass "falling through 11, 10, 9 % turns the read-outs red, notifies once with urgency 2 and plays LOWBATT.WAV once"

# --- The countdown, ended by mains power ---------------------------------------------------
update_display_device "{'Percentage': <5.0>, 'TimeToEmpty': <int64 750>}"
wait_for 5 box_shown || fail "no countdown box at 5 %"
move_box_aside
expect_shows "0:12" "  5X" $RED
set_on_battery false
wait_for 5 box_gone || fail "mains power did not close the countdown box"
# On mains the time left is the estimate from "Battery Life": 270 min × 5 % is 0:13.
expect_shows "0:13" "  5X" $GREEN
move_clock 120
wait_for 3 suspended && fail "Suspend was called although mains power returned: $(logind_calls)"
pass "mains power during the countdown closes the box, brings the user's colours back, and nothing is suspended"

# --- The countdown to its end --------------------------------------------------------------
set_on_battery true
wait_for 5 box_shown || fail "no countdown box back on battery at 5 %"
move_box_aside
expect_shows "0:12" "  5X" $RED
wait_for 5 notified 2 || fail "no second notification back on battery: $(notify_calls)"
move_clock 240
wait_for 5 suspended || fail "the countdown's end did not call Suspend: $(logind_calls)"
wait_for 5 box_gone || fail "the countdown box stayed open after the action"
move_clock 480
wait_for 3 bash -c "$(declare -f logind_calls suspend_calls); [ \$(suspend_calls) -ge 2 ]" \
  && fail "Suspend was called more than once: $(logind_calls)"
[ "$(suspend_calls)" = 1 ] || fail "Suspend calls: $(logind_calls)"
pass "back on battery the countdown starts again and calls logind's Suspend(true) once at its end"
