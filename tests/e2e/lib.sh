# Shared set-up for the end-to-end tests: each test sources this file, starts the services
# it needs and leaves the cleaning up to the trap. Every process is ended by its own pid.
set -euo pipefail

: "${NUBO_BINARY:?NUBO_BINARY must point at the built nubo}"
T=$(mktemp -d /tmp/nubo-e2e.XXXXXX)
NUBO_PIDS=()

# On failure, the last lines of every log the test's processes wrote, before the clean-up
# removes them.
print_log_tails() {
  local log
  for log in "$T"/*.log "$T"/*.out; do
    [ -s "$log" ] || continue
    echo "--- tail of $(basename "$log")" >&2
    tail -n 20 "$log" >&2
  done
}

nubo_cleanup() {
  local status=$? pid
  [ "$status" -eq 0 ] || print_log_tails
  for ((i = ${#NUBO_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${NUBO_PIDS[i]}
    kill "$pid" 2>/dev/null || true
    # A test may have stopped the process (a hung bus daemon); a stopped one never ends.
    kill -CONT "$pid" 2>/dev/null || true
  done
  for pid in "${NUBO_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  if [ -z "${NUBO_KEEP_TMP:-}" ]; then rm -rf "$T"; else echo "kept $T" >&2; fi
}
trap nubo_cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

# Microseconds since the epoch: $SECONDS counts whole seconds, so a deadline taken from it
# may come almost at once.
now_us() { echo "${EPOCHREALTIME/./}"; }

# wait_for TIMEOUT_SECONDS COMMAND...: retries COMMAND until it succeeds; fails once a try
# that began after the deadline has failed too.
wait_for() {
  local timeout=$1; shift
  local deadline=$(($(now_us) + timeout * 1000000)) began
  while began=$(now_us); ! "$@" >/dev/null 2>&1; do
    [ "$began" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# await TIMEOUT_SECONDS COMMAND...: as wait_for, and prints what the successful try printed.
await() {
  local timeout=$1; shift
  local deadline=$(($(now_us) + timeout * 1000000)) began out
  while began=$(now_us); ! out=$("$@" 2>/dev/null); do
    [ "$began" -lt "$deadline" ] || return 1
    sleep 0.05
  done
  printf '%s\n' "$out"
}

# A search that lists at least one window. xdotool ends with BadWindow when a window goes
# away while it walks the tree, so searches outside a retry go through find_window.
some_window() {
  local found
  found=$(xdotool search "$@") && [ -n "$found" ] && echo "${found%%$'\n'*}"
}
# find_window TIMEOUT_SECONDS SEARCH_ARGS...: the first window xdotool search finds.
find_window() { local timeout=$1; shift; await "$timeout" some_window "$@"; }

# A private program directory holding a copy of nubo (and its sound files), so NUBO.INI lands there.
make_program_dir() {
  PROGRAM_DIR=$T/program
  mkdir -p "$PROGRAM_DIR"
  cp "$(dirname "$NUBO_BINARY")"/* "$PROGRAM_DIR"/
  NUBO=$PROGRAM_DIR/nubo
}

start_display() {
  exec 3>"$T/displayno"
  # -noreset: a server whose last client leaves resets, and refuses connections meanwhile;
  # the program's own display check is such a client when nothing else is connected.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$T/xvfb.log" 2>&1 &
  NUBO_PIDS+=($!)
  exec 3>&-
  wait_for 10 test -s "$T/displayno" || fail "Xvfb did not start"
  export DISPLAY=:$(cat "$T/displayno")
  export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-disabled:}
}

# An XEmbed tray host in the top-left corner of the screen.
start_tray() {
  trayer --edge top --align left --widthtype pixel --width 200 --heighttype pixel --height 32 \
    --transparent false --tint 0xffffff >"$T/trayer.log" 2>&1 &
  NUBO_PIDS+=($!)
  wait_for 20 xdotool search --class trayer || fail "trayer did not start"
}

start_session_bus() {
  dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 \
    --address=unix:path=$T/sessionbus.sock >"$T/sessionbus.txt"
  NUBO_PIDS+=($(sed -n 2p "$T/sessionbus.txt"))
  export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$T/sessionbus.txt")
}

# A private bus that the program takes for the system bus; SYSTEM_BUS_PID is its daemon.
start_system_bus() {
  dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 \
    --address=unix:path=$T/sysbus.sock >"$T/sysbus.txt"
  SYSTEM_BUS_PID=$(sed -n 2p "$T/sysbus.txt")
  NUBO_PIDS+=($SYSTEM_BUS_PID)
  export DBUS_SYSTEM_BUS_ADDRESS=$(sed -n 1p "$T/sysbus.txt")
}

system_name_present() {
  gdbus call --system --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" | grep -q true
}

# start_upower_mock ON_BATTERY(true|false)
start_upower_mock() {
  /usr/bin/python3 -m dbusmock --system --template upower -l "$T/upower.log" \
    -p "{\"OnBattery\": ${1:-true}}" >"$T/upower.out" 2>&1 &
  NUBO_PIDS+=($!)
  wait_for 10 system_name_present org.freedesktop.UPower || fail "UPower mock did not start"
}

# The laptop's battery of the UPower mock, the device the program reads.
MOCK_BATTERY=/org/freedesktop/UPower/devices/battery_BAT0

# set_display_device PERCENT TIME_TO_EMPTY_SECONDS STATE: the mock's battery, added at the first call.
set_display_device() {
  if ! gdbus introspect --system --dest org.freedesktop.UPower --object-path "$MOCK_BATTERY" | grep -q Percentage; then
    gdbus call --system --dest org.freedesktop.UPower --object-path /org/freedesktop/UPower \
      --method org.freedesktop.DBus.Mock.AddDischargingBattery battery_BAT0 Battery "$1" "$2" >/dev/null
    gdbus call --system --dest org.freedesktop.UPower --object-path "$MOCK_BATTERY" \
      --method org.freedesktop.DBus.Mock.AddProperty org.freedesktop.UPower.Device EnergyRate "<7.5>" >/dev/null
  fi
  update_display_device "{'Percentage': <$1>, 'TimeToEmpty': <int64 $2>, 'State': <uint32 $3>,
    'Energy': <21.0>, 'EnergyFull': <50.0>}"
}

# update_display_device "{'Percentage': <55.0>}": changes the mock's battery.
update_display_device() {
  gdbus call --system --dest org.freedesktop.UPower --object-path "$MOCK_BATTERY" \
    --method org.freedesktop.DBus.Mock.UpdateProperties org.freedesktop.UPower.Device "$1" >/dev/null
}

set_on_battery() {
  gdbus call --system --dest org.freedesktop.UPower --object-path /org/freedesktop/UPower \
    --method org.freedesktop.DBus.Properties.Set org.freedesktop.UPower OnBattery "<$1>" >/dev/null
}

start_logind_mock() {
  /usr/bin/python3 -m dbusmock --system --template logind -l "$T/logind.log" >"$T/logind.out" 2>&1 &
  NUBO_PIDS+=($!)
  wait_for 10 system_name_present org.freedesktop.login1 || fail "logind mock did not start"
}

logind_calls() {
  gdbus call --system --dest org.freedesktop.login1 --object-path /org/freedesktop/login1 \
    --method org.freedesktop.DBus.Mock.GetCalls
}

# start_sound_server [RATE [CHANNELS]]: a sound server whose one sink records into $T/played.raw
# (s16le). A sink in the format of the program's sound files (16000 1) records them unchanged.
# The sink paces by the clock and drops what its pipe cannot take at once, and after a moment
# without the CPU it writes all it owes in one burst: the drain gives the pipe room for seconds
# of sound. The sink is loaded before the socket, so that a client that reaches the server finds it.
start_sound_server() {
  mkfifo "$T/sink.fifo"
  : >"$T/played.raw"
  python3 - "$T/sink.fifo" "$T/played.raw" >"$T/drain.log" 2>&1 <<'PY' &
import contextlib, fcntl, os, sys
pipe = os.open(sys.argv[1], os.O_RDONLY)
with contextlib.suppress(OSError):
    fcntl.fcntl(pipe, fcntl.F_SETPIPE_SZ, 1 << 20)
recording = os.open(sys.argv[2], os.O_WRONLY | os.O_APPEND)
while data := os.read(pipe, 1 << 16):
    os.write(recording, data)
PY
  NUBO_PIDS+=($!)
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no --log-target=file:$T/pa.log --log-level=info \
    -L "module-pipe-sink sink_name=capture file=$T/sink.fifo format=s16le rate=${1:-44100} channels=${2:-2} use_system_clock_for_timing=yes" \
    -L "module-native-protocol-unix socket=$T/pulse auth-anonymous=1" &
  NUBO_PIDS+=($!)
  export PULSE_SERVER=unix:$T/pulse
  wait_for 10 pactl info || fail "pulseaudio did not start"
}

# A laptop's desktop: a display with a tray, a sound server, and UPower reporting a battery
# at 55 % with no time estimate; then a fresh program directory.
start_laptop_desktop() {
  start_display
  start_tray
  start_sound_server
  start_system_bus
  start_upower_mock true
  set_display_device 55.0 0 2
  make_program_dir
}

# start_nubo [ARGS...]: starts the program from its program directory; NUBO_PID holds its pid.
start_nubo() {
  "$NUBO" "$@" >"$T/nubo.out" 2>&1 &
  NUBO_PID=$!
  NUBO_PIDS+=($NUBO_PID)
}

# The main window on a display without a window manager: the program's visible window of
# class nubo whose parent is the root window and that is no menu. Qt may replace it when the
# window flags change, so it is looked up each time. (--all: without it xdotool takes any
# window of the pid or of the class, another program's one included.)
main_window() {
  local w info
  for w in $(xdotool search --all --onlyvisible --pid "$NUBO_PID" --class '^nubo$' 2>/dev/null); do
    info=$(xwininfo -children -id "$w" && xwininfo -id "$w") 2>/dev/null || continue
    grep -q 'Parent window id: .*(the root window)' <<<"$info" || continue
    grep -q 'Override Redirect State: no' <<<"$info" || continue
    echo "$w"
    return 0
  done
  return 1
}

# region_matches WINDOW X Y REFERENCE.png: the window's pixels at X,Y equal the reference picture,
# all of it inside the window (compare alone takes a region cut off by the window's edge for
# a match of the part that is there).
region_matches() {
  local size
  size=$(identify -format '%wx%h' "$4")
  xwd -id "$1" -silent | convert xwd:- -crop "$size+$2+$3" +repage "$T/region.png"
  [ "$(identify -format '%wx%h' "$T/region.png")" = "$size" ] \
    && [ "$(compare -metric AE "$T/region.png" "$4" null: 2>&1)" = 0 ]
}

# title_hidden WINDOW: the window asks the window manager for no decorations (its Motif hints
# name none), as it does with "&No Title"; its size stays, since the frame is the window manager's.
title_hidden() {
  local flags decorations
  IFS=', ' read -r flags _ decorations _ < <(xprop -id "$1" _MOTIF_WM_HINTS 2>/dev/null | sed -n 's/.* = //p')
  [ -n "$decorations" ] && (( (flags & 2) && decorations == 0 ))
}
# reference ARGS...: an LED read-out picture drawn by tests/tools/led_reference.
reference() { "$NUBO_BUILD_DIR/tests/led_reference" "$@"; }

# A mapped pop-up menu of the program: an override-redirect top-level window taller than
# one line of text (which leaves out the icon's tooltip).
open_menu_window() {
  local w info
  for w in $(xdotool search --onlyvisible --pid "$NUBO_PID" 2>/dev/null); do
    info=$(xwininfo -children -id "$w" && xwininfo -id "$w") 2>/dev/null || continue
    grep -q 'Parent window id: .*(the root window)' <<<"$info" || continue
    grep -q 'Override Redirect State: yes' <<<"$info" || continue
    [ "$(awk '/Height:/ {print $NF}' <<<"$info")" -gt 40 ] || continue
    echo "$w"
    return 0
  done
  return 1
}
menu_open() { open_menu_window >/dev/null; }
menu_closed() { ! open_menu_window >/dev/null; }

# open_menu KEY...: the main window's menu from the space bar, then the keys.
open_menu() {
  local wid
  wid=$(await 10 main_window) || fail "no main window"
  xdotool windowfocus --sync "$wid"
  space_opens_menu --window "$wid" || fail "space did not open the menu"
  xdotool key "$@"
}

# space_opens_menu [OPTIONS...]: presses the space bar (with the options for `xdotool key`,
# such as --window WID) until the program's menu is open, within 10 s. A key that comes in
# the instant the focus passes between windows (a box just closed, the window just
# activated) reaches no window at all; a user presses it again, and so does this.
space_opens_menu() {
  local deadline=$((SECONDS + 10))
  until menu_open; do
    [ $SECONDS -lt $deadline ] || return 1
    xdotool key "$@" space
    wait_for 1 menu_open && return 0
  done
}

window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null; }

# openbox on the display: it frames, stacks, minimises and closes windows as a desktop does.
# Its minimise animation is turned off, so that a test acts on what a minimise leaves without
# racing the animation.
start_window_manager() {
  sed 's#<animateIconify>yes</animateIconify>#<animateIconify>no</animateIconify>#' /etc/xdg/openbox/rc.xml \
    >"$T/openbox-rc.xml"
  openbox --sm-disable --config-file "$T/openbox-rc.xml" >"$T/openbox.log" 2>&1 &
  NUBO_PIDS+=($!)
  wait_for 10 window_manager_running || fail "openbox did not start"
}

session_name_present() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" | grep -q true
}

# start_named_window_manager NAME: openbox, xfwm4, icewm or fluxbox on the display, as Debian
# ships it, with its settings and files in the test's directory. icewm and fluxbox leave out
# their own task bar (and its tray), so that trayer is the one tray; xfwm4 reads its settings
# from xfconfd, which the test starts on its session bus (start_session_bus first) rather than
# leaving it to the bus to start and never end.
start_named_window_manager() {
  local home=$T/$1-home
  mkdir -p "$home"
  case $1 in
    openbox) start_window_manager; return ;;
    xfwm4)
      HOME=$home XDG_CONFIG_HOME=$home /usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd >"$T/xfconfd.log" 2>&1 &
      NUBO_PIDS+=($!)
      wait_for 10 session_name_present org.xfce.Xfconf || fail "xfconfd did not start"
      HOME=$home XDG_CONFIG_HOME=$home xfwm4 --compositor=off --sm-client-disable >"$T/xfwm4.log" 2>&1 &
      ;;
    icewm)
      printf 'ShowTaskBar=0\n' >"$home/preferences"
      HOME=$home ICEWM_PRIVCFG=$home icewm >"$T/icewm.log" 2>&1 &
      ;;
    fluxbox)
      # Where fluxbox looks for it: elsewhere it would write its defaults over the file.
      mkdir -p "$home/.fluxbox"
      printf 'session.configVersion: 13\nsession.screen0.toolbar.visible: false\nsession.screen0.toolbar.tools: clock\n' \
        >"$home/.fluxbox/init"
      HOME=$home fluxbox -rc "$home/.fluxbox/init" >"$T/fluxbox.log" 2>&1 &
      ;;
    *) fail "no window manager $1" ;;
  esac
  NUBO_PIDS+=($!)
  wait_for 10 window_manager_running || fail "$1 did not start"
}

# window_geometry WID: X Y WIDTH HEIGHT of the window itself, in root coordinates.
window_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                            /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

# frame_extents WID: LEFT RIGHT TOP BOTTOM of the frame the window manager says it draws (0s without).
frame_extents() {
  local extents
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$extents" ] || extents=0,0,0,0
  tr ',' ' ' <<<"$extents"
}

# outer_geometry WID: X Y WIDTH HEIGHT of the window with its frame.
outer_geometry() {
  local x y w h l r t b
  read -r x y w h < <(window_geometry "$1")
  read -r l r t b < <(frame_extents "$1")
  echo $((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))
}

# The program's main window: its visible normal window with a title (the boxes are dialogs,
# the tray icon's window has no title).
main_window_id() {
  local w props
  for w in $(xdotool search --all --onlyvisible --pid "$NUBO_PID" --class '^nubo$' 2>/dev/null); do
    props=$(xprop -id "$w" _NET_WM_WINDOW_TYPE WM_NAME 2>/dev/null) || continue
    grep _NET_WM_WINDOW_TYPE_NORMAL <<<"$props" >/dev/null && grep '^WM_NAME.* = ".\+"$' <<<"$props" >/dev/null \
      && { echo "$w"; return 0; }
  done
  return 1
}

# outer_is "X Y WIDTH HEIGHT": the main window, frame included, has this rectangle.
outer_is() {
  local w
  w=$(main_window_id) && [ -n "$w" ] && [ "$(outer_geometry "$w")" = "$1" ]
}

# Prints the outer rectangle of the main window, for failure messages.
outer_now() {
  local w
  w=$(main_window_id) && [ -n "$w" ] && echo "$(outer_geometry "$w") (frame $(frame_extents "$w"))" || echo "no window"
}

# The window manager's stacking order, bottom first, one window a line (as 0x...).
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr -d ' ' | tr ',' '\n'; }
# box_above_main: sets BOX to the topmost window transient for the main window, if it is
# stacked above it.
box_above_main() {
  local main w seen_main=
  main=$(printf '0x%x' "$(main_window_id)")
  for w in $(stacking); do
    [ "$w" = "$main" ] && { seen_main=1; continue; }
    [ -n "$seen_main" ] && xprop -id "$w" WM_TRANSIENT_FOR | grep "# $main\$" >/dev/null && BOX=$w
  done
  [ -n "${BOX:-}" ]
}
window_title() { xprop -id "$1" WM_NAME | sed -n 's/^WM_NAME([A-Z_]*) = "\(.*\)"$/\1/p'; }

# The XEmbed tray icon: a window of class nubo somewhere below one of trayer's windows.
tray_icon_window() {
  local panel tree
  for panel in $(xdotool search --class trayer 2>/dev/null); do
    # awk reads the whole tree: an awk that stopped early would fail xwininfo's write.
    tree=$(xwininfo -tree -id "$panel" 2>/dev/null) || continue
    awk '/^ +0x.*\("nubo" "nubo"\)/ && !found {print $1; found=1} END {exit !found}' <<<"$tree" && return 0
  done
  return 1
}
icon_embedded() { tray_icon_window >/dev/null; }
# open_tray_menu [DX]: clicks the tray icon, DX pixels right of its centre, until the menu it
# opens stays open (15 s at most). Two things take a click's menu away, and a user clicks again:
# the program registers its icon anew under a new native window (after "Stay On Top" or "&No
# Title") at the next change of its tip, so a click just before goes to an icon window that is
# going away; and right after the window went to the tray, openbox and icewm move the focus as
# they let go of it, which closes a menu that opened in that moment.
open_tray_menu() {
  local deadline=$(($(now_us) + 15000000)) icon x y w h
  while [ "$(now_us)" -lt "$deadline" ]; do
    if icon=$(tray_icon_window) && read -r x y w h < <(window_geometry "$icon"); then
      xdotool mousemove $((x + w / 2 + ${1:-0})) $((y + h / 2)) click 1
      wait_for 3 menu_open && return 0
    fi
    sleep 0.1
  done
  return 1
}

# libfaketime, which moves a program's wall clock when preloaded (package faketime).
FAKETIME_LIB=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
need_faketime() { [ -r "$FAKETIME_LIB" ] || fail "libfaketime is not installed (package faketime)"; }
# with_moved_clock COMMAND...: COMMAND (a function too) with its wall clock where FAKETIME or
# FAKETIME_TIMESTAMP_FILE says. Its monotonic clock stays real, since Qt's timers run on it,
# and so do the times of files: fontconfig compares them with its caches, and a program run
# as root that sees them moved writes the machine's font cache anew; the next program in
# real time then rebuilds it, and an openbox started meanwhile was seen to leave the next
# window unmapped until another client connected.
# Started in the background, it becomes COMMAND, so that $! is the program's pid.
with_moved_clock() {
  if [ "$BASHPID" != "$$" ]; then
    LD_PRELOAD=$FAKETIME_LIB FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 exec "$@"
  fi
  LD_PRELOAD=$FAKETIME_LIB FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 "$@"
}
