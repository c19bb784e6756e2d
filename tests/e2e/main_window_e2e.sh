#!/usr/bin/env bash
# The real program under Xvfb with a tray host and a mocked UPower: where the window appears,
# what its read-outs show, how it follows power changes, and what "Exit" leaves in NUBO.INI.
source "$(dirname "$0")/lib.sh"

start_laptop_desktop
printf '[NUBO]\nTop=200\nLeft=300\n' >"$PROGRAM_DIR/NUBO.INI"

start_nubo
WID=$(find_window 15 --all --onlyvisible --pid "$NUBO_PID" --name '^Battery$') || fail "no window titled Battery"

geometry() { xdotool getwindowgeometry --shell "$WID"; }
eval "$(geometry)"
[ "$X,$Y" = "300,200" ] || fail "window at $X,$Y, expected 300,200"
# No window manager draws a frame here, so the outer size is the inside's.
[ "${WIDTH}x$HEIGHT" = "105x42" ] || fail "window is ${WIDTH}x$HEIGHT, expected 105x42 on battery"
pass "window at Left/Top with the inside size of the tables"

reference --columns 4 --caption "2:28" --out "$T/time.png"
reference --columns 4 --caption " 55X" --out "$T/percent.png"
wait_for 5 region_matches "$WID" 0 22 "$T/time.png" || fail "time read-out does not show 2:28"
wait_for 5 region_matches "$WID" 36 22 "$T/percent.png" || fail "charge read-out does not show ' 55X'"
pass "LED read-outs show 2:28 and ' 55X' for 55 % with no time reported"

update_display_device "{'Percentage': <80.0>}"
reference --columns 4 --caption " 80X" --out "$T/percent80.png"
reference --columns 4 --caption "3:36" --out "$T/time80.png"
wait_for 1 region_matches "$WID" 36 22 "$T/percent80.png" || fail "charge read-out did not follow the change notice within 1 s"
region_matches "$WID" 0 22 "$T/time80.png" || fail "time read-out does not show the 80 % estimate 3:36"
pass "a change of Percentage reaches the read-out within a second"

update_display_device "{'Percentage': <100.0>, 'State': <uint32 4>}"
set_on_battery false
wait_for 10 xdotool search --onlyvisible --name '^Full Battery$' || fail "caption did not become Full Battery on mains"
eval "$(geometry)"
[ "$WIDTH" = 139 ] || fail "mains width is $WIDTH, expected 139"
pass "mains at 100 % gives the caption Full Battery and the mains width"

# The space bar opens the menu; its access keys reach the commands.
xdotool windowfocus --sync "$WID"
space_opens_menu --window "$WID" || fail "space did not open the menu"
xdotool key d c   # "&Display Options" -> "&Clock"
wait_for 10 menu_closed || fail "menu stayed open after a command"
wait_for 10 sh -c "xdotool getwindowgeometry --shell $WID | grep -qx HEIGHT=22" || fail "Clock command did not shrink the window to 22 (clock off, CPU bar on)"
pass "space opens the menu and its access keys reach commands"

xdotool windowfocus --sync "$WID"
space_opens_menu --window "$WID" || fail "space did not open the menu again"
xdotool key x     # "E&xit"
status=0; wait "$NUBO_PID" || status=$?
[ "$status" = 0 ] || fail "Exit ended with code $status"

expected_keys=(Top Left Icons Clock BatteryStatus StayOnTop Sound Chimer "Last Run" Minimized "Hide Title"
  "Battery Life" "Update Interval" "WallPaper Directory" "WallPaper Change at Startup" "WallPaper Change Interval"
  "CPU Meter" "Performance Display" "Performance Key" "Performance Refresh Interval" "Wallpaper Random"
  "Wallpaper Sequential" "Colors - Clock - Lit" "Colors - Clock - UnLit" "Colors - Clock - Back"
  "Colors - BattStat - Lit" "Colors - BattStat - UnLit" "Colors - BattStat - Back" "Colors - PerfStat - Lit"
  "Colors - PerfStat - UnLit" "Colors - PerfStat - Back" "Colors - Background")
for n in 1 2 3 4 5 6; do expected_keys+=("Alarm-$n ON" "Alarm-$n Daily" "Alarm-$n Time" "Alarm-$n Message"); done
expected_keys+=("WallPaper Last Picture")
expected_keys+=("Battery Warning Level" "Battery Critical Level" "Battery Critical Action")
printf '%s\n' "${expected_keys[@]}" >"$T/expected_keys"
sed -n 's/^\([^=[]*\)=.*/\1/p' "$PROGRAM_DIR/NUBO.INI" >"$T/written_keys"
diff "$T/expected_keys" "$T/written_keys" || fail "NUBO.INI keys not in the write order"
grep -qx 'Left=300' "$PROGRAM_DIR/NUBO.INI" && grep -qx 'Clock=0' "$PROGRAM_DIR/NUBO.INI" \
  || fail "NUBO.INI does not hold the live values"
pass "Exit saves every key in the write order and ends with exit code 0"
