#!/usr/bin/env bash
# The LED read-outs on a real X server, where each draws into an X window of its own: the
# clock shows the time and keeps up with it cell by cell, it survives the new native window
# a title toggle gives the main window, it repaints what another window uncovers, and the
# mouse goes through it to the main window.
source "$(dirname "$0")/lib.sh"

start_laptop_desktop
printf '[NUBO]\nTop=200\nLeft=300\n' >"$PROGRAM_DIR/NUBO.INI"
export LC_ALL=C  # the long time format HH:mm:ss
export LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 FAKETIME="@2026-12-22 09:05:03" FAKETIME_DONT_FAKE_MONOTONIC=1
start_nubo
unset LD_PRELOAD FAKETIME
wait_for 15 xdotool search --onlyvisible --name '^Battery$' || fail "no window titled Battery"
WID=$(xdotool search --onlyvisible --name '^Battery$' | head -n 1)

# The clock as it must look at each second of the run.
for s in $(seq 3 59); do
  "$NUBO_BUILD_DIR/tests/led_reference" --columns 8 --caption "$(printf '09:05:%02d' "$s")" --out "$T/clock$s.png"
done
# shown_second: the second the clock region of the window shows, if it shows one exactly.
shown_second() {
  xwd -id "$WID" -silent | convert xwd:- -crop 72x20+0+0 +repage "$T/clock.png"
  local s
  for s in $(seq 3 59); do
    [ "$(compare -metric AE "$T/clock.png" "$T/clock$s.png" null: 2>&1)" = 0 ] && { echo "$s"; return 0; }
  done
  return 1
}
shows_a_second_after() { local s; s=$(shown_second) && [ "$s" -gt "$1" ]; }

wait_for 5 shown_second || fail "the clock does not show a time of 09:05"
first=$(shown_second)
wait_for 3 shows_a_second_after "$first" || fail "the clock stood still at 09:05:$first"
pass "the clock shows the time and follows it"

# A double click on the clock toggles the title: the mouse went through the read-out.
read -r _ _ WH < <(xdotool getwindowgeometry --shell "$WID" | awk -F= '/^HEIGHT/ {print 0, 0, $2}')
eval "$(xdotool getwindowgeometry --shell "$WID")"
xdotool mousemove $((X + 36)) $((Y + 10)) click --repeat 2 --delay 80 1
retitled() { local w; w=$(nubo_window) && [ "$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^HEIGHT=//p')" != "$WH" ]; }
wait_for 5 retitled || fail "a double click on the clock did not reach the window"
WID=$(nubo_window)
now=$(shown_second || echo 0)
wait_for 3 shows_a_second_after "$now" || fail "the clock stopped after the title toggle"
pass "the mouse goes through the clock, and the clock survives the title toggle"

# Another window over the clock, then gone: the whole clock is back at once, not only the
# cells that change at the next tick.
eval "$(xdotool getwindowgeometry --shell "$WID")"
xclock -geometry "80x30+$X+$Y" >"$T/xclock.log" 2>&1 &
COVER=$!
NUBO_PIDS+=($COVER)
wait_for 5 xdotool search --onlyvisible --pid "$COVER" || fail "the covering window did not appear"
kill "$COVER"
wait_for 1 shown_second || fail "the uncovered clock was not repainted within a second"
pass "an uncovered clock is repainted"
