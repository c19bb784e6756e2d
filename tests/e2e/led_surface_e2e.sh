#!/usr/bin/env bash
# The LED read-outs on a real X server, where each draws into an X window of its own: the
# clock shows the time and keeps up with it cell by cell, it survives the new native window
# a title toggle gives the main window, it repaints what another window uncovers, and the
# mouse goes through it to the main window.
source "$(dirname "$0")/lib.sh"

start_laptop_desktop
printf '[NUBO]\nTop=200\nLeft=300\n' >"$PROGRAM_DIR/NUBO.INI"
export LC_ALL=C  # the long time format HH:mm:ss
need_faketime
FAKETIME="@2026-12-22 09:05:03" with_moved_clock start_nubo
WID=$(find_window 15 --all --onlyvisible --pid "$NUBO_PID" --name '^Battery$') || fail "no window titled Battery"

# The clock as it must look at each second of the run, by the digest of its pixels: one
# look at the window is then one capture, cheap enough to repeat often on a loaded machine.
declare -A SECOND_OF
for s in $(seq 3 59); do
  "$NUBO_BUILD_DIR/tests/led_reference" --columns 8 --caption "$(printf '09:05:%02d' "$s")" --out "$T/clock$s.png"
  SECOND_OF[$(convert "$T/clock$s.png" rgb:- | md5sum | cut -d' ' -f1)]=$s
done
# shown_second: the second the clock region of the window shows, if it shows one exactly.
shown_second() {
  local digest
  digest=$(xwd -id "$WID" -silent | convert xwd:- -crop 72x20+0+0 +repage rgb:- | md5sum | cut -d' ' -f1)
  [ -n "${SECOND_OF[$digest]:-}" ] && echo "${SECOND_OF[$digest]}"
}
shows_a_second_after() { local s; s=$(shown_second) && [ "$s" -gt "$1" ]; }

wait_for 5 shown_second || fail "the clock does not show a time of 09:05"
first=$(shown_second)
wait_for 5 shows_a_second_after "$first" || fail "the clock stood still at 09:05:$first"
pass "the clock shows the time and follows it"

# A double click on the clock toggles the title: the mouse went through the read-out.
title_hidden "$WID" && fail "the window starts without a title"
eval "$(xdotool getwindowgeometry --shell "$WID")"
xdotool mousemove $((X + 36)) $((Y + 10)) click --repeat 2 --delay 80 1
retitled() { local w; w=$(main_window) && title_hidden "$w"; }
wait_for 10 retitled || fail "a double click on the clock did not reach the window"
WID=$(await 10 main_window) || fail "no main window after the title toggle"
now=$(shown_second || echo 0)
wait_for 5 shows_a_second_after "$now" || fail "the clock stopped after the title toggle"
pass "the mouse goes through the clock, and the clock survives the title toggle"

# Another window over the clock, then gone: the whole clock is back at once, not only the
# cells that change at the next tick. The hour and minute cells do not change in this run,
# so a clock that repainted only changed cells would never show a whole time again; the
# time is counted from when the server has destroyed the covering window, and leaves room
# for a loaded machine.
eval "$(xdotool getwindowgeometry --shell "$WID")"
xclock -geometry "80x30+$X+$Y" >"$T/xclock.log" 2>&1 &
COVER=$!
NUBO_PIDS+=($COVER)
COVER_WID=$(find_window 10 --all --onlyvisible --pid "$COVER" --class XClock) || fail "the covering window did not appear"
covered() { ! shown_second; }
wait_for 10 covered || fail "the covering window did not cover the clock"
kill "$COVER"
wait "$COVER" || true
wait_for 10 bash -c "! xwininfo -id $COVER_WID" || fail "the covering window stayed after its program ended"
wait_for 3 shown_second || fail "the uncovered clock was not repainted within 3 seconds"
pass "an uncovered clock is repainted"
