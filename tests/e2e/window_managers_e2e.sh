#!/usr/bin/env bash
# The window under the window managers of Debian's desktops (openbox, xfwm4, icewm, fluxbox),
# each on an X server of its own: the inside keeps every read-out whole whatever frame is drawn
# around it, the frame's corner is at Left/Top on each of 20 starts in a row (on mains, so that
# UPower's answer resizes the window while it is being framed), and Exit saves that place; the
# window manager offers close and minimise, its minimise takes the window to the tray, and a
# restore from there keeps it on top; a box stacks above the window and gives the focus back
# when it closes; the narrow window on battery shows nothing of the plug. Then one start at a
# scale of 2, set three ways: the same screen pixels for Left/Top, twice the size.
source "$(dirname "$0")/lib.sh"

# Each part on a deadline of its own: one that hangs (seen once in five runs on two loaded
# cores, after the four window managers had passed) ends with its logs, not the suite's timeout.
if [ -z "${NUBO_WM:-}" ]; then
  for wm in openbox xfwm4 icewm fluxbox; do
    NUBO_WM=$wm timeout 120 bash "$0" || fail "under $wm (exit $?)"
  done
  for scale in QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS Xft.dpi; do
    NUBO_WM=openbox NUBO_SCALE_BY=$scale timeout 60 bash "$0" || fail "at a scale of 2 by $scale (exit $?)"
  done
  exit 0
fi

WM=$NUBO_WM
SCALE=1
case ${NUBO_SCALE_BY:-} in
  QT_SCALE_FACTOR) export QT_SCALE_FACTOR=2 SCALE=2 ;;
  QT_SCREEN_SCALE_FACTORS) export QT_SCREEN_SCALE_FACTORS=2 SCALE=2 ;;
  Xft.dpi) SCALE=2 ;;  # the desktop's font resolution, which Qt follows
esac
LEFT=500 TOP=300
[ "$SCALE" = 1 ] || LEFT=100  # a place that doubled would still be on the screen
WHERE="under $WM${NUBO_SCALE_BY:+ at a scale of 2 by $NUBO_SCALE_BY}"

start_display
start_session_bus
[ "${NUBO_SCALE_BY:-}" != Xft.dpi ] || xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER $'Xft.dpi:\t192'
start_named_window_manager "$WM"
start_tray
start_system_bus
start_upower_mock false
set_display_device 55.0 0 1
make_program_dir
export LC_ALL=C  # the clock's long time format HH:mm:ss
# No sounds: there is no sound server, and the return of mains power would say so in a box.
printf '[NUBO]\nTop=%s\nLeft=%s\nSound=0\n' "$TOP" "$LEFT" >"$PROGRAM_DIR/NUBO.INI"

# inside_is WIDTH HEIGHT: the main window is framed, with its frame's corner at Left/Top and
# its inside WIDTH x HEIGHT of the program's pixels.
inside_is() {
  local w l r t b
  w=$(main_window_id) || return 1
  read -r l r t b < <(frame_extents "$w")
  [ "$l $r $t $b" != "0 0 0 0" ] && [ "$(window_geometry "$w")" = "$((LEFT + l)) $((TOP + t)) $(($1 * SCALE)) $(($2 * SCALE))" ]
}
placed_on_mains() { inside_is 139 42; }
saved_place() { echo "$(sed -n 's/^Left=//p' "$PROGRAM_DIR/NUBO.INI") $(sed -n 's/^Top=//p' "$PROGRAM_DIR/NUBO.INI")"; }
# exits_saving_place HOW: the program, asked to end, ends with 0 and saved Left/Top as they were.
exits_saving_place() {
  local status=0
  wait "$NUBO_PID" || status=$?
  [ "$status" = 0 ] || fail "$1 $WHERE ended with $status"
  [ "$(saved_place)" = "$LEFT $TOP" ] || fail "$1 $WHERE saved Left/Top $(saved_place), expected $LEFT $TOP"
}

STARTS=20
[ "$SCALE" = 1 ] || STARTS=1
for start in $(seq "$STARTS"); do
  start_nubo
  wait_for 15 placed_on_mains || fail "start $start $WHERE: outer $(outer_now), expected the corner at $LEFT $TOP"
  # The tray icon docks after the window is shown: the last thing a start does.
  wait_for 10 icon_embedded || fail "start $start $WHERE: no tray icon"
  placed_on_mains || fail "start $start $WHERE: moved after the start to $(outer_now)"
  [ "$start" = "$STARTS" ] && break
  kill -TERM "$NUBO_PID"
  exits_saving_place "start $start"
done
WID=$(main_window_id)
pass "$STARTS start(s) in a row $WHERE put the frame's corner at $LEFT,$TOP around an inside of the tables' size"

# The read-outs from a screenshot of the inside, against pictures of what they must show.
background() { convert "$T/window.png" -format "%[pixel:p{$1,$2}]" info:; }
if [ "$SCALE" = 1 ]; then
  reference --columns 4 --caption "2:28" --out "$T/time.png"
  reference --columns 4 --caption " 55X" --out "$T/percent.png"
  clock_whole() {
    reference --columns 8 --caption "$(date +%H:%M:%S)" --out "$T/clock.png" && region_matches "$WID" 0 0 "$T/clock.png"
  }
  wait_for 5 clock_whole || fail "$WHERE the clock is not whole"
  region_matches "$WID" 0 22 "$T/time.png" && region_matches "$WID" 36 22 "$T/percent.png" \
    || fail "$WHERE the battery's read-outs are not whole"
else
  # Nothing of the window's own grey below the read-outs: their black reaches the bottom.
  xwd -id "$WID" -silent | convert xwd:- "$T/window.png"
  [ "$(background 10 $((42 * SCALE - 1)))" != "$(background $((73 * SCALE)) 10)" ] || fail "$WHERE a band under the read-outs"
fi
pass "the read-outs $WHERE are whole"

# On battery the window is narrow: from the gauge's right edge to the window's, only the
# window's own colour, nothing of the plug picture beside.
set_on_battery true
wait_for 10 inside_is 105 42 || fail "$WHERE on battery: outer $(outer_now), expected an inside of 105 x 42"
read -r _ _ INSIDE_W INSIDE_H < <(window_geometry "$WID")
xwd -id "$WID" -silent | convert xwd:- "$T/window.png"
colours=$(convert "$T/window.png" -crop "$((INSIDE_W - 100 * SCALE))x$INSIDE_H+$((100 * SCALE))+0" +repage \
  -unique-colors -format '%w' info:)
[ "$colours" = 1 ] && [ "$(background $((100 * SCALE)) 0)" = "$(background $((73 * SCALE)) 10)" ] \
  || fail "$WHERE right of the gauge the narrow window shows $colours colours, not only its own"
pass "the narrow window $WHERE shows nothing right of the gauge"
set_on_battery false
wait_for 10 placed_on_mains || fail "$WHERE back on mains: outer $(outer_now)"

if [ "$SCALE" != 1 ]; then
  kill -TERM "$NUBO_PID"
  exits_saving_place "an end"
  pass "an end $WHERE saves the place as it was"
  exit 0
fi

# The buttons: close everywhere; minimise everywhere but under xfwm4, which offers no minimise
# to a window that keeps out of the taskbar (there would be no button left to restore it by).
actions=$(xprop -id "$WID" _NET_WM_ALLOWED_ACTIONS)
grep _NET_WM_ACTION_CLOSE <<<"$actions" >/dev/null || fail "$WM offers no close: $actions"
[ "$WM" = xfwm4 ] || grep _NET_WM_ACTION_MINIMIZE <<<"$actions" >/dev/null || fail "$WM offers no minimise: $actions"
state=$(xprop -id "$WID" _NET_WM_STATE)
for wanted in SKIP_TASKBAR SKIP_PAGER ABOVE; do
  grep "_NET_WM_STATE_$wanted" <<<"$state" >/dev/null || fail "$WHERE the window lacks $wanted: $state"
done
offers="close and minimise"
[ "$WM" != xfwm4 ] || offers=close
pass "$WM offers $offers; the window stays on top out of the taskbar and the pager"

# A box: "T" in the countdown's mode asks for the minutes. It stacks above the window, which
# stays on top, and once it closes the keys reach the window again.
focused_on_main() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(main_window_id)" ]; }
xdotool windowactivate "$WID"
wait_for 5 focused_on_main || fail "$WHERE the window took no focus"
space_opens_menu || fail "$WHERE the space bar opened no menu"
xdotool key i  # "T&imer"
wait_for 5 menu_closed || fail "$WHERE the menu stayed open"
xdotool key t
BOX=; wait_for 10 box_above_main || fail "$WHERE no box stacked above the window: $(stacking | tr '\n' ' ')"
[ "$(window_title "$BOX")" = "Timer Minutes" ] || fail "$WHERE the box above the window is '$(window_title "$BOX")'"
xdotool type 1
xdotool key Return
wait_for 5 focused_on_main || fail "$WHERE the focus stayed on $(xdotool getwindowfocus) after the box closed"
pass "the box $WHERE stacks above the window and gives the focus back as it closes"

# The window manager's minimise: to the tray; the tray icon's menu brings it back, on top.
# (fluxbox keeps a window it iconified so, hidden, where the others withdraw it as asked.)
on_top() { xprop -id "$(main_window_id)" _NET_WM_STATE | grep _NET_WM_STATE_ABOVE >/dev/null; }
off_the_screen() { ! xwininfo -id "$WID" | grep IsViewable >/dev/null; }
xdotool windowminimize "$WID"
wait_for 10 off_the_screen || fail "$WHERE the minimised window is still shown"
await 10 tray_icon_window >/dev/null || fail "$WHERE no tray icon"
open_tray_menu || fail "$WHERE the tray icon opened no menu"
xdotool key m  # "&Minimize": back from the tray
wait_for 10 placed_on_mains || fail "$WHERE restored from the tray: outer $(outer_now)"
wait_for 10 on_top || fail "$WHERE restored without staying on top: $(xprop -id "$(main_window_id)" _NET_WM_STATE)"
pass "$WM's minimise goes to the tray, and the window comes back from it on top"

# The window manager's close is "E&xit".
wmctrl -i -c "$(main_window_id)"
exits_saving_place "the window manager's close"
grep -qx 'StayOnTop=1' "$PROGRAM_DIR/NUBO.INI" && grep -qx 'Minimized=0' "$PROGRAM_DIR/NUBO.INI" \
  || fail "$WHERE the close saved $(grep -E '^(StayOnTop|Minimized)=' "$PROGRAM_DIR/NUBO.INI" | tr '\n' ' ')"
pass "$WM's close saves like Exit"
