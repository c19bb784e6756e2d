#!/usr/bin/env bash
# Error boxes of the real program under openbox: an error at start (an unreadable alarm
# time, "WallPaper Change at Startup" with a picture that cannot be converted) comes after
# the main window has shown, and an error that comes back every second ("NuboWall.bmp" a
# directory, "WallPaper Change Interval" 1 s) shows one box at a time, not one more
# nested box each second.
source "$(dirname "$0")/lib.sh"

start_laptop_desktop
start_window_manager

mkdir -p "$T/pictures" "$PROGRAM_DIR/NuboWall.bmp"
convert -size 160x120 xc:'#ff0000' "$T/pictures/red.jpg"
printf '[NUBO]\nSound=0\nAlarm-1 Time=not a date\nWallPaper Change at Startup=1\nWallPaper Change Interval=1\nWallPaper Directory=%s/\n' \
  "$T/pictures" >"$PROGRAM_DIR/NUBO.INI"

# The program's message boxes on the screen, one id a line.
boxes() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$NUBO_PID" --class '^nubo$' 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG && echo "$w"
  done
  return 0
}
box_count() { boxes | grep -c . || true; }
some_box() { boxes | grep -m1 .; }
main_window_shown() {
  local w
  w=$(xdotool search --all --pid "$NUBO_PID" --name '^Battery$' 2>/dev/null | head -n1) && [ -n "$w" ] &&
    xwininfo -id "$w" | grep -q 'Map State: IsViewable'
}

# answer BOX: Return to the box, through the keyboard of the server: a key sent to the box
# alone loses its release when the box closes on the press, and the next box then takes
# a Return of its own. True once the box is gone.
answer() {
  xdotool windowactivate --sync "$1" key Return 2>/dev/null || true
  gone() { ! boxes | grep -qx "$1"; }
  wait_for 5 gone "$1"
}

start_nubo
box=$(await 15 some_box) || fail "no error box at start"
wait_for 2 main_window_shown || fail "the main window is not shown while the start's error box is open"
pass "the main window shows beside the error box of the start"
answer "$box" || fail "the start's error box did not close"

# Five seconds of a failing change every second: one box, whichever error it shows.
await 5 some_box >/dev/null || fail "no box for the change that fails every second"
for _ in $(seq 25); do
  [ "$(box_count)" -le 1 ] || fail "$(box_count) error boxes open at once"
  sleep 0.2
done
[ "$(box_count)" = 1 ] || fail "the error box went away unanswered"
pass "a failing change every second keeps one error box open"

# Answered, the error that comes again shows in a box of its own.
answer "$(some_box)" || fail "the error box did not close"
await 5 some_box >/dev/null || fail "the error that comes every second is not shown again after its box was answered"
sleep 1.5
[ "$(box_count)" = 1 ] || fail "$(box_count) error boxes open"
kill -0 "$NUBO_PID" || fail "the program ended"
pass "answered, the error that comes again shows in a box of its own, one at a time"
