#!/usr/bin/env bash
# What one clock tick costs the program at its default settings, counted by callgrind: Nubo
# runs on a laptop desktop (tray host, UPower mock) under callgrind, idle or with the stopwatch
# running (its clock then ticks at the screen's refresh rate and every tick shows a new time),
# and the count covers 30 s of ticks from second 2 to second 32 of a minute, so that no
# minute's work (the tray tip, the zone's offset) falls inside. Per tick it reports the
# instructions of the whole program, those of the tick with everything it calls, its data
# reads and writes, and the heap allocations of the whole program. Unlike CPU time these
# counts hardly vary from run to run. NUBO_BASELINE names another build of nubo, counted
# beside it in the same 30 s. The tick is ClockTicker::timerTick (in builds before the
# ticker, TLEDClock::timerTick).
#   bench/tick_instructions.sh [idle|stopwatch]   (default idle; NUBO_BINARY defaults to
#                                                  build/bin/nubo)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export NUBO_BINARY=${NUBO_BINARY:-$here/../build/bin/nubo}
mode=${1:-idle}
case "$mode" in idle | stopwatch) ;; *) echo "usage: $0 [idle|stopwatch]" >&2; exit 64 ;; esac
if [ -n "${NUBO_BASELINE:-}" ]; then
  baseline_report=$(mktemp)
  NUBO_BINARY=$NUBO_BASELINE NUBO_BASELINE= NUBO_LABEL=baseline "$0" "$mode" >"$baseline_report" 2>&1 &
  baseline=$!
fi
source "$here/../tests/e2e/lib.sh"
source "$here/support/measure.sh"
export XDG_RUNTIME_DIR=$T/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_laptop_desktop
# Written back first: pages of a file not yet on disk count as private dirty memory.
sync "$PROGRAM_DIR"/*
out=$T/callgrind.out
valgrind --tool=callgrind --cache-sim=yes --callgrind-out-file="$out" "$NUBO" >"$T/valgrind.log" 2>&1 &
NUBO_PID=$!
NUBO_PIDS+=($NUBO_PID)
wait_for 60 main_window || fail "nubo window did not appear under callgrind"
sleep 10  # past the start-up
[ "$mode" = idle ] || start_stopwatch "$(main_window)"
at_second_two() { [ "$(date +%S)" = 02 ]; }
wait_for 65 at_second_two || fail "the clock did not reach second 2"
callgrind_control -z "$NUBO_PID" >/dev/null
sleep 30
callgrind_control -d "$NUBO_PID" >/dev/null
# The dump ends with its totals.
wait_for 10 grep -q '^totals:' "$out.1" || fail "callgrind wrote no counts"

# Names under the working directory would come out shortened, and their callers left out.
cd "$T"
# The sum of the call counts into the function whose line matches $1: the "<" lines of its
# block in the caller tree.
calls_into() {
  callgrind_annotate --tree=caller --threshold=100 --auto=no "$out.1" 2>/dev/null | awk -v fn="$1" '
    /^$/ { n = 0; next }
    { lines[++n] = $0 }
    # Counts of a thousand and more are written with commas: (1,839x).
    $0 ~ ("\\*  .*" fn) { for (i = 1; i < n; i++) if (match(lines[i], /\(([0-9,]+)x\)/)) { s = substr(lines[i], RSTART + 1, RLENGTH - 3); gsub(",", "", s); sum += s + 0 } }
    END { print sum + 0 }'
}
ticks=$(calls_into '(ClockTicker|TLEDClock)::timerTick\\(\\) \\[')
mallocs=$(calls_into 'malloc\\.c:malloc \\[')
[ "$ticks" -gt 0 ] || fail "no clock tick was counted"
callgrind_annotate --inclusive=yes --threshold=100 --auto=no "$out.1" 2>/dev/null | awk -v t="$ticks" -v m="$mallocs" \
  -v label="${NUBO_LABEL:-nubo}" -v mode="$mode" '
  function count(field) { gsub(",", "", field); return field + 0 }
  /Events shown:/ { for (i = 3; i <= NF; i++) column[$i] = i - 2 }
  /PROGRAM TOTALS/ { total = count($1) }
  /(ClockTicker|TLEDClock)::timerTick\(\) \[/ && !tick { tick = count($1); reads = count($(2 * column["Dr"] - 1)); writes = count($(2 * column["Dw"] - 1)) }
  END {
    printf "%s, %s: %d ticks; per tick %.0f instructions in all, %.0f in the tick (%.0f data reads, %.0f writes), %.1f heap allocations\n",
      label, mode, t, total / t, tick / t, reads / t, writes / t, m / t
  }'
if [ -n "${baseline:-}" ]; then
  wait "$baseline" || true
  cat "$baseline_report"
  rm -f "$baseline_report"
fi
