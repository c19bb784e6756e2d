#!/usr/bin/env bash
# The window under openbox, as users run it: "Left"/"Top" are the outer corner with the frame,
# and the tables' sizes the inside, on battery and on mains, with and without title, and stay so over
# restarts; boxes stack above the window; the window manager's minimise, maximise and close act
# as the program's own commands; a second start from the folder brings up the first one.
source "$(dirname "$0")/lib.sh"
# Pipes into grep read all the input: under pipefail a grep -q that stops early fails the writer.

start_laptop_desktop
start_window_manager
printf '[NUBO]\nTop=300\nLeft=500\n' >"$PROGRAM_DIR/NUBO.INI"

start_nubo
wait_for 15 main_window_id || fail "no main window"
wait_for 10 outer_is "500 300 107 63" || fail "on battery with title: outer $(outer_now), expected 500 300 107 63"
WID=$(await 10 main_window_id) || fail "no main window"
[ "$(frame_extents "$WID")" != "0 0 0 0" ] || fail "openbox drew no frame"
pass "outer rectangle at Left/Top, 107 x 63 on battery with the title (105 x 42 inside)"

has_icon() { xprop -id "$(main_window_id)" _NET_WM_ICON | grep 'Icon (' >/dev/null; }
wait_for 10 has_icon || fail "no _NET_WM_ICON on the main window: $(xprop -id "$(main_window_id)" _NET_WM_ICON | head -c 200)"
pass "the window carries its icon"

set_on_battery false
wait_for 10 outer_is "500 300 141 63" || fail "on mains with title: outer $(outer_now), expected 500 300 141 63"
pass "141 x 63 on mains with the title (139 x 42 inside)"

# menu_keys KEY...: opens the menu with the space bar on the main window and types the access keys.
menu_keys() {
  xdotool windowactivate --sync "$(main_window_id)"
  space_opens_menu || fail "space opened no menu"
  xdotool key "$@"
}

# toggle_title: a double click on the window ("&No Title" shares its access key with "Suspe&nd").
toggle_title() {
  local x y w h
  read -r x y w h < <(window_geometry "$(main_window_id)")
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click --repeat 2 --delay 80 1
}

toggle_title
wait_for 10 outer_is "500 300 139 42" || fail "on mains without title: outer $(outer_now), expected 500 300 139 42"
set_on_battery true
wait_for 10 outer_is "500 300 105 42" || fail "on battery without title: outer $(outer_now), expected 500 300 105 42"
pass "139 x 42 on mains and 105 x 42 on battery without the title"

toggle_title
wait_for 10 outer_is "500 300 107 63" || fail "title back: outer $(outer_now), expected 500 300 107 63"
menu_keys t   # "Stay On &Top" off: a new native window
wait_for 10 outer_is "500 300 107 63" || fail "after Stay On Top: outer $(outer_now), expected 500 300 107 63"
menu_keys t
wait_for 10 outer_is "500 300 107 63" || fail "stay on top again: outer $(outer_now), expected 500 300 107 63"
pass "the title toggle and Stay On Top keep the place and the outer size"

# Maximise cannot resize: the size hints fix the size.
WID=$(main_window_id)
read -r _ _ W H < <(window_geometry "$WID")
HINTS=$(xprop -id "$WID" WM_NORMAL_HINTS)
grep -q "program specified minimum size: $W by $H" <<<"$HINTS" && grep -q "program specified maximum size: $W by $H" <<<"$HINTS" \
  || fail "size hints do not fix the size ${W}x$H: $HINTS"
wmctrl -i -r "$WID" -b add,maximized_vert,maximized_horz
toggle_title
wait_for 10 outer_is "500 300 105 42" || fail "after maximise: outer $(outer_now), expected 500 300 105 42"
toggle_title
wait_for 10 outer_is "500 300 107 63" || fail "after maximise: outer $(outer_now), expected 500 300 107 63"
pass "maximise leaves the size as it is"


# A number prompt answered with a bad number: the prompt and then the error box belong to the
# main window, which stays on top, and are stacked above it.

# The window manager sets the state of a new native window once it manages it.
stays_on_top() { xprop -id "$(main_window_id)" _NET_WM_STATE | grep _NET_WM_STATE_ABOVE >/dev/null; }
wait_for 10 stays_on_top || fail "the main window does not stay on top: $(xprop -id "$(main_window_id)" _NET_WM_STATE)"
menu_keys Up Up Right a u   # "Other& Bits" > "&Allow for Older APM" > "&Update Interval..."
BOX=; wait_for 10 box_above_main || fail "no prompt stacked above the main window: $(stacking | tr '\n' ' ')"
[ "$(window_title "$BOX")" = "Update Interval" ] || fail "the window above the main window is '$(window_title "$BOX")'"
PROMPT=$BOX
xdotool key ctrl+a
xdotool type abc
xdotool key Return
error_box_up() { BOX=; box_above_main && [ "$BOX" != "$PROMPT" ]; }
wait_for 10 error_box_up || fail "no error box stacked above the main window: $(stacking | tr '\n' ' ')"
pass "the prompt and the error box are stacked above the main window that stays on top"
xdotool key Return
wait_for 10 bash -c "! xwininfo -id $BOX 2>/dev/null | grep -q IsViewable" || fail "the error box did not close"
pass "Return closes the error box"

# "&Reload Configuration" places the window as the start does; with "Hide Title" 1 in the file
# it ticks "&No Title" but leaves the title, and "Stay On &Top" keeps that title. (The width
# follows the tick, as the width table says, so only the corner is checked here.)
outer_at() { local w; w=$(main_window_id) && [ -n "$w" ] && outer_geometry "$w" | grep "^$1 " >/dev/null; }
printf '[NUBO]\nTop=300\nLeft=520\nHide Title=1\n' >"$PROGRAM_DIR/NUBO.INI"
menu_keys Up Up Right r   # "Other& Bits" > "&Reload Configuration"
wait_for 10 outer_at "520 300" || fail "after a reload: outer $(outer_now), expected at 520 300"
for round in off on; do
  menu_keys t
  wait_for 10 outer_at "520 300" || fail "Stay On Top $round after the reload: outer $(outer_now), expected at 520 300"
  [ "$(frame_extents "$(main_window_id)")" != "0 0 0 0" ] || fail "Stay On Top $round after the reload dropped the title"
done
printf '[NUBO]\nTop=300\nLeft=500\n' >"$PROGRAM_DIR/NUBO.INI"
menu_keys Up Up Right r
wait_for 10 outer_is "500 300 107 63" || fail "after the second reload: outer $(outer_now), expected 500 300 107 63"
pass "Reload places the outer corner, and Stay On Top after it keeps the title shown"

# The window manager's minimise is "&Minimize": the window goes to the tray (withdrawn, not
# iconified) with the item ticked, as "&Save Options" from the tray icon's menu shows.
WID=$(main_window_id)
xdotool windowminimize "$WID"
withdrawn() { ! xprop -id "$WID" WM_STATE | grep -i 'window state: \(Normal\|Iconic\)' >/dev/null; }
wait_for 10 withdrawn || fail "the minimised window is not in the tray: $(xprop -id "$WID" WM_STATE)"
await 10 tray_icon_window >/dev/null || fail "no tray icon left"
open_tray_menu || fail "the tray icon opened no menu: icon $(tray_icon_window) at $(window_geometry "$(tray_icon_window)")"
xdotool key Up Up Right s   # "Other& Bits" > "&Save Options"
wait_for 10 grep -qx 'Minimized=1' "$PROGRAM_DIR/NUBO.INI" || fail "the window manager's minimise did not tick Minimize"
pass "the window manager's minimise is Minimize: to the tray, ticked"

# With the window in the tray, a box still shows: it belongs to the hidden window.
# viewable_transient_of WID: prints the topmost shown window transient for WID.
viewable_transient_of() {
  local w found=
  for w in $(stacking); do
    if xprop -id "$w" WM_TRANSIENT_FOR | grep "# $1\$" >/dev/null && xwininfo -id "$w" | grep IsViewable >/dev/null; then
      found=$w
    fi
  done
  [ -n "$found" ] && echo "$found"
}
HIDDEN=$(printf '0x%x' "$WID")
# 8 pixels from the last click on the icon, so that it is no double click.
open_tray_menu 8 || fail "the tray icon opened no menu for the prompt"
xdotool key Up Up Right a u
wait_for 10 viewable_transient_of "$HIDDEN" || fail "no prompt shown while minimised"
PROMPT=$(viewable_transient_of "$HIDDEN")
xdotool key ctrl+a
xdotool type abc
xdotool key Return
box_shown() { local w; w=$(viewable_transient_of "$HIDDEN") && [ "$w" != "$PROMPT" ]; }
wait_for 10 box_shown || fail "no error box shown while minimised"
xdotool key Return
no_box() { ! viewable_transient_of "$HIDDEN" >/dev/null; }
wait_for 10 no_box || fail "the error box shown while minimised did not close"
pass "while minimised, the prompt and the error box show"

# A second start from the folder says so, ends with 0 and brings the first one's window back.
status=0; "$NUBO" >"$T/second.out" 2>&1 || status=$?
[ "$status" = 0 ] || fail "the second start ended with $status"
grep -q 'already running' "$T/second.out" || fail "the second start said: $(cat "$T/second.out")"
wait_for 10 main_window_id || fail "the second start did not bring the window back"
kill -0 "$NUBO_PID" || fail "the first program ended"
wait_for 10 outer_is "500 300 107 63" || fail "restored: outer $(outer_now), expected 500 300 107 63"
pass "a second start exits 0 and brings the running window back"

# The window manager's close is "E&xit": it saves every key and ends with 0.
wmctrl -i -c "$(main_window_id)"
status=0; wait "$NUBO_PID" || status=$?
[ "$status" = 0 ] || fail "the window manager's close ended with $status"
grep -qx 'Minimized=0' "$PROGRAM_DIR/NUBO.INI" && grep -qx 'Alarm-6 Message=' "$PROGRAM_DIR/NUBO.INI" \
  || fail "the close did not save: $(cat "$PROGRAM_DIR/NUBO.INI")"
pass "the window manager's close saves like Exit and ends with 0"

# Three rounds of start and exit (by the menu, then by the window manager) leave the window
# and the file where they were.
for round in 1 2 3; do
  start_nubo
  wait_for 15 main_window_id || fail "round $round: no main window"
  wait_for 10 outer_is "500 300 107 63" || fail "round $round: outer $(outer_now), expected 500 300 107 63"
  if [ "$round" = 2 ]; then wmctrl -i -c "$(main_window_id)"; else menu_keys x; fi
  status=0; wait "$NUBO_PID" || status=$?
  [ "$status" = 0 ] || fail "round $round ended with $status"
  grep -qx 'Top=300' "$PROGRAM_DIR/NUBO.INI" && grep -qx 'Left=500' "$PROGRAM_DIR/NUBO.INI" \
    || fail "round $round saved $(grep -E '^(Top|Left)=' "$PROGRAM_DIR/NUBO.INI" | tr '\n' ' ')"
done
pass "three rounds of start and exit keep the window at 500,300"
