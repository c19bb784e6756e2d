#!/usr/bin/env bash
# Where the window goes when the frame comes late or the saved place is off every screen:
# frame extents set only after the window is mapped (by hand, then by a window manager that
# starts after the program) place it again so that the outer corner stays at Left/Top with
# the inside's size kept; a
# Left/Top off the screen brings the window onto it while the file keeps the saved values,
# until the user moves the window.
source "$(dirname "$0")/lib.sh"

start_laptop_desktop

exit_by_menu() {
  xdotool windowactivate --sync "$(main_window_id)" 2>/dev/null || xdotool windowfocus --sync "$(main_window_id)"
  space_opens_menu --window "$(main_window_id)" || fail "space opened no menu"
  xdotool key x
  status=0; wait "$NUBO_PID" || status=$?
  [ "$status" = 0 ] || fail "Exit ended with $status"
}
saved_place() { echo "$(sed -n 's/^Left=//p' "$PROGRAM_DIR/NUBO.INI") $(sed -n 's/^Top=//p' "$PROGRAM_DIR/NUBO.INI")"; }

# Off the 1024 x 768 screen: below and left of it, and past the 16-bit range to the right.
for case in "-5000 5000 0 726" "32768 7 919 7" "-40000 -40000 0 0"; do
  read -r LEFT TOP X Y <<<"$case"
  printf '[NUBO]\nTop=%s\nLeft=%s\n' "$TOP" "$LEFT" >"$PROGRAM_DIR/NUBO.INI"
  start_nubo
  wait_for 15 main_window_id || fail "Left $LEFT, Top $TOP: no main window"
  wait_for 10 outer_is "$X $Y 105 42" || fail "Left $LEFT, Top $TOP: outer $(outer_now), expected $X $Y 105 42"
  exit_by_menu
  [ "$(saved_place)" = "$LEFT $TOP" ] || fail "Left $LEFT, Top $TOP: saved $(saved_place)"
done
pass "a place off the screen shows the window on it and keeps the saved Left/Top"

start_nubo
WID=$(await 15 main_window_id) || fail "no main window"
read -r X Y W H < <(window_geometry "$WID")
xdotool mousemove $((X + 10)) $((Y + 10)) mousedown 1 mousemove $((X + 20)) $((Y + 20)) mousemove $((X + 60)) $((Y + 50)) mouseup 1
wait_for 10 outer_is "$((X + 50)) $((Y + 40)) 105 42" || fail "the drag left the window at $(outer_now)"
exit_by_menu
[ "$(saved_place)" = "$((X + 50)) $((Y + 40))" ] || fail "after a drag saved $(saved_place), expected $((X + 50)) $((Y + 40))"
pass "once the user moves the window, Exit saves where it is"

printf '[NUBO]\nTop=300\nLeft=500\n' >"$PROGRAM_DIR/NUBO.INI"

start_nubo
WID=$(await 15 main_window_id) || fail "no main window"
wait_for 10 outer_is "500 300 105 42" || fail "without a frame: outer $(outer_now), expected 500 300 105 42"
[ "$(window_geometry "$WID")" = "500 300 105 42" ] || fail "without a frame the window is $(window_geometry "$WID")"

# As a window manager that frames a window only once it is mapped would say it.
xprop -id "$WID" -f _NET_FRAME_EXTENTS 32c -set _NET_FRAME_EXTENTS 4,4,25,4
inside_late_frame() { [ "$(window_geometry "$WID")" = "504 325 105 42" ]; }
wait_for 10 inside_late_frame || fail "after late extents the window is $(window_geometry "$WID"), expected 504 325 105 42"
pass "extents that arrive after mapping place the window inside them, its own size kept"

start_window_manager
wait_for 10 sh -c "xprop -id $WID _NET_FRAME_EXTENTS | grep -q '= 1, 1, 20, 1'" \
  || fail "openbox did not frame the window: $(xprop -id "$WID" _NET_FRAME_EXTENTS)"
wait_for 10 outer_is "500 300 107 63" || fail "framed late by openbox: outer $(outer_now), expected 500 300 107 63"
pass "a window manager that starts later frames the window at Left/Top around its inside"

exit_by_menu
[ "$(saved_place)" = "500 300" ] || fail "saved $(saved_place), expected 500 300"
pass "Exit saves the outer corner where it was asked for"
