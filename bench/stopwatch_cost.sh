#!/usr/bin/env bash
# Cost of a running stopwatch (the clock then ticks every 16 ms and LEDLabel4 shows the
# time to the hundredth): program plus X server CPU in percent of one core, and the
# program's wake-ups, as medians of measured windows; Nubo on its own X server.
#   bench/stopwatch_cost.sh [WINDOWS [SECONDS]]   (default 5 windows of 10 s)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export NUBO_BINARY=${NUBO_BINARY:-$here/../build/bin/nubo}
windows=${1:-5}
seconds=${2:-10}
source "$here/../tests/e2e/lib.sh"
source "$here/support/measure.sh"
export XDG_RUNTIME_DIR=$T/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

start_laptop_desktop
SERVER=${NUBO_PIDS[0]}  # start_display starts Xvfb first
# Written back first: pages of a file not yet on disk count as private dirty memory.
sync "$PROGRAM_DIR"/*
start_nubo
wait_for 15 main_window || fail "nubo window did not appear"
start_stopwatch "$(main_window)"
sleep 2

: >"$T/windows"
for ((w = 1; w <= windows; w++)); do
  p0=$(cpu_ns "$NUBO_PID"); s0=$(cpu_ns "$SERVER"); k0=$(wakeups "$NUBO_PID")
  sleep "$seconds"
  p1=$(cpu_ns "$NUBO_PID"); s1=$(cpu_ns "$SERVER"); k1=$(wakeups "$NUBO_PID")
  # microseconds
  awk -v p=$(((p1 - p0) / 1000)) -v s=$(((s1 - s0) / 1000)) -v k=$((k1 - k0)) -v t="$seconds" \
    'BEGIN {printf "%.3f %.3f %.1f\n", p / 1e4 / t, s / 1e4 / t, k / t}' >>"$T/windows"
done
echo "stopwatch running, medians of $windows windows of $seconds s"
awk "$MEDIAN_AWK"'
  { n++; a[n] = $1; b[n] = $2; c[n] = $1 + $2; d[n] = $3 }
  END { printf "program %.2f %%, X server %.2f %%, total %.2f %% of a core (target: under 2 %%); %.1f wake-ups/s\n", median(a, n), median(b, n), median(c, n), median(d, n) }' "$T/windows"
