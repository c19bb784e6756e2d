# The tray icon on a real X11 tray host: the icon is embedded (also when the host starts
# after the program, as in a session that is still coming up), a left and a right click
# on it each open the program's menu at the mouse, Escape closes it, the main window keeps
# out of the taskbar (also after a title toggle replaced its native window), and the icon
# goes when the program exits through its menu.
source "$(dirname "$0")/lib.sh"

start_display
make_program_dir
start_nubo
await 15 main_window >/dev/null || fail "no main window"
start_tray


# Two presses on the icon within the double-click time and distance make a double click,
# which opens nothing; so each click lands 10 pixels from the one before, beyond that distance.
CLICK_SIDE=-1
click_icon() {
  CLICK_SIDE=$((-CLICK_SIDE))
  CX=$((IX + IW / 2 + CLICK_SIDE * 5))
  xdotool mousemove "$CX" "$CY" click "$1"
}

geometry_of() {  # prints X Y WIDTH HEIGHT of a window in root coordinates
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                            /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

ICON=$(await 20 tray_icon_window) || fail "no tray icon was embedded in trayer"
read -r IX IY IW IH < <(geometry_of "$ICON")
[ "$IW" -gt 0 ] && [ "$IH" -gt 0 ] || fail "the tray icon has no size (${IW}x${IH})"
pass "icon embedded in trayer at $IX,$IY ${IW}x${IH}"

MAIN=$(await 15 main_window) || fail "no main window"
STATE=$(xprop -id "$MAIN" _NET_WM_STATE)
grep -q _NET_WM_STATE_SKIP_TASKBAR <<<"$STATE" || fail "main window lacks SKIP_TASKBAR: $STATE"
grep -q _NET_WM_STATE_SKIP_PAGER <<<"$STATE" || fail "main window lacks SKIP_PAGER: $STATE"
pass "main window keeps out of taskbar and pager"

CX=$((IX + IW / 2)); CY=$((IY + IH / 2))
for button in 1 3; do
  menu_closed || fail "a menu is open before the click"
  click_icon "$button"
  wait_for 10 menu_open || fail "button $button on the tray icon opened no menu"
  read -r MX MY _ _ < <(geometry_of "$(open_menu_window)")
  # At the mouse, not at the window: the icon sits in the top-left corner, the window does not.
  [ $((MX - CX)) -ge -2 ] && [ $((MX - CX)) -le 2 ] && [ $((MY - CY)) -ge -2 ] && [ $((MY - CY)) -le 2 ] \
    || fail "button $button: menu at $MX,$MY, mouse at $CX,$CY"
  pass "button $button opens the menu at the mouse"
  xdotool key Escape
  wait_for 10 menu_closed || fail "Escape did not close the menu opened by button $button"
  pass "Escape closes the menu"
done

# A double click on the window drops its title; the window flags change (Qt may give the
# window a new native window for that), it still keeps out of the taskbar, and the icon
# still opens the menu.
read -r WX WY WW WH < <(geometry_of "$MAIN")
title_hidden "$MAIN" && fail "the window starts without a title"
xdotool mousemove $((WX + WW / 2)) $((WY + WH / 2)) click --repeat 2 --delay 80 1
retitled() { local w; w=$(main_window) && title_hidden "$w"; }
wait_for 10 retitled || fail "the double click did not toggle the title"
MAIN=$(await 10 main_window) || fail "no main window after the title toggle"
wait_for 10 bash -c "xprop -id $MAIN _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR" \
  || fail "the new main window lacks SKIP_TASKBAR: $(xprop -id "$MAIN" _NET_WM_STATE)"
click_icon 1
wait_for 10 menu_open || fail "after the title toggle the tray icon opened no menu"
xdotool key Escape
wait_for 10 menu_closed || fail "Escape did not close the menu after the title toggle"
pass "after the title toggle the window keeps out of the taskbar and the icon opens the menu"

# Exit through the menu: the window closes and the icon leaves the tray.
click_icon 1
wait_for 10 menu_open || fail "no menu for Exit"
xdotool key x
wait_for 10 bash -c "! kill -0 $NUBO_PID" || fail "E&xit did not end the program"
wait "$NUBO_PID" && STATUS=0 || STATUS=$?
[ "$STATUS" -eq 0 ] || fail "exit code $STATUS after E&xit"
wait_for 5 bash -c "! xwininfo -root -tree | grep -q '$ICON'" || fail "the icon stayed in the tray"
pass "E&xit ends the program with 0 and the icon leaves the tray"
