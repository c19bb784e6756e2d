#!/usr/bin/env bash
# A stopwatch left running: Nubo on its laptop desktop with the stopwatch counting (the clock
# then ticks at the screen's refresh rate and LEDLabel4 shows the time to the hundredth) for
# SECONDS, measured in windows of a minute (of half the run when it is shorter than two
# minutes), beside the floor under it: support/put_image_loop, an X11 client that does
# nothing but put 16 x 20 new pixels into a window every 16 ms, on an X server of its own.
# Every window gives the CPU of each (program plus X server, in percent of one core) and its
# wake-ups, and the report compares Nubo's last window with its first: the CPU and the
# private dirty memory of the program at the end of each. Whatever a tick leaves behind (a
# record kept, a buffer grown) shows as a last window dearer than the first. The target:
# under 2 % of a core in every window.
#   bench/stopwatch_soak.sh [SECONDS]   (default 600; NUBO_BINARY defaults to build/bin/nubo)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export NUBO_BINARY=${NUBO_BINARY:-$here/../build/bin/nubo}
PUT_IMAGE_LOOP=${PUT_IMAGE_LOOP:-$here/../build/bench/put_image_loop}
duration=${1:-600}
window=60
[ "$duration" -ge $((2 * window)) ] || window=$((duration / 2))
[ "$window" -gt 0 ] || { echo "usage: $0 [SECONDS of at least 2]" >&2; exit 64; }
windows=$((duration / window))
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
own_display floor
floor_display=$OWN_DISPLAY FLOOR_SERVER=$OWN_SERVER
DISPLAY=$floor_display "$PUT_IMAGE_LOOP" 16 16 20 >"$T/floor.log" 2>&1 &
FLOOR_PID=$!
NUBO_PIDS+=($FLOOR_PID)
sleep 2

echo "stopwatch running, $windows windows of $window s; CPU in percent of one core, program plus X server"
printf '%-8s %10s %10s %10s %12s %18s   %10s %12s\n' window program "X server" total "wake-ups/s" "private dirty KiB" floor "wake-ups/s"
: >"$T/windows"
for ((w = 1; w <= windows; w++)); do
  p0=$(cpu_ns "$NUBO_PID") s0=$(cpu_ns "$SERVER") k0=$(wakeups "$NUBO_PID")
  f0=$(($(cpu_ns "$FLOOR_PID") + $(cpu_ns "$FLOOR_SERVER"))) fk0=$(wakeups "$FLOOR_PID")
  sleep "$window"
  p1=$(cpu_ns "$NUBO_PID") s1=$(cpu_ns "$SERVER") k1=$(wakeups "$NUBO_PID")
  f1=$(($(cpu_ns "$FLOOR_PID") + $(cpu_ns "$FLOOR_SERVER"))) fk1=$(wakeups "$FLOOR_PID")
  # window program-µs server-µs wake-ups private-dirty-KiB floor-µs floor-wake-ups, all integers
  echo "$w $(((p1 - p0) / 1000)) $(((s1 - s0) / 1000)) $((k1 - k0)) $(private_dirty_kib "$NUBO_PID") $(((f1 - f0) / 1000)) $((fk1 - fk0))" |
    tee -a "$T/windows" |
    awk -v t="$window" '{ printf "%-8d %9.3f%% %9.3f%% %9.3f%% %12.1f %18d   %9.3f%% %12.1f\n",
      $1, $2 / 1e4 / t, $3 / 1e4 / t, ($2 + $3) / 1e4 / t, $4 / t, $5, $6 / 1e4 / t, $7 / t }'
done
awk -v t="$window" '
  NR == 1 { first = $2 + $3; firstMem = $5 }
  { last = $2 + $3; lastMem = $5; core = ($2 + $3) / 1e4 / t; if (core > worst) worst = core; nubo += $2 + $3; floor += $6 }
  END {
    printf "nubo: first window %.3f %% of a core, last %.3f %% (last / first %.2f); worst window %.3f %% (target: under 2 %%)\n",
      first / 1e4 / t, last / 1e4 / t, last / first, worst
    printf "nubo / floor over the run: %.2f\n", nubo / floor
    printf "private dirty memory at the end of the first window %d KiB, of the last %d KiB (%+d KiB)\n", firstMem, lastMem, lastMem - firstMem
  }' "$T/windows"
