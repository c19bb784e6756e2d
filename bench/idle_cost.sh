#!/usr/bin/env bash
# Idle cost of the running program beside an LED clock peer (dclock), under one Xvfb, at the
# default settings: CPU time, wake-ups (voluntary context switches) and private memory over a
# measured window (default 60 s). An INI file given as the second argument starts the program
# with those settings instead, e.g. bench/perf_every_second.ini for the CPU bar and read-out.
#   bench/idle_cost.sh [SECONDS [INI]]      (NUBO_BINARY defaults to build/bin/nubo)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export NUBO_BINARY=${NUBO_BINARY:-$here/../build/bin/nubo}
seconds=${1:-60}
ini=${2:-}
[ -z "$ini" ] || ini=$(realpath "$ini")
source "$here/../tests/e2e/lib.sh"

start_laptop_desktop
[ -z "$ini" ] || cp "$ini" "$PROGRAM_DIR/NUBO.INI"
start_nubo
wait_for 15 nubo_window || fail "nubo window did not appear"
dclock -geometry 120x40+600+10 -seconds >"$T/dclock.log" 2>&1 &
PEER_PID=$!
NUBO_PIDS+=($PEER_PID)
sleep 5   # let both settle after start-up

# Summed over every thread: CPU time in nanoseconds from the scheduler, and the voluntary
# context switches, each one a wake-up after the thread slept.
cpu_ns() { awk '{sum += $1} END {print sum}' /proc/"$1"/task/*/schedstat; }
wakeups() { awk '/^voluntary_ctxt_switches/ {sum += $2} END {print sum}' /proc/"$1"/task/*/status; }
private_kib() { awk '/^Private_(Clean|Dirty):/ {sum += $2} END {print sum}' "/proc/$1/smaps_rollup"; }
private_dirty_kib() { awk '/^Private_Dirty:/ {print $2}' "/proc/$1/smaps_rollup"; }

declare -A cpu0 wake0
for pid in "$NUBO_PID" "$PEER_PID"; do
  cpu0[$pid]=$(cpu_ns "$pid"); wake0[$pid]=$(wakeups "$pid")
done
sleep "$seconds"

printf '%-8s %14s %12s %18s %18s\n' program "CPU ms/minute" "wake-ups/s" "private MiB (USS)" "private dirty MiB"
for pid in "$NUBO_PID" "$PEER_PID"; do
  name=$([ "$pid" = "$NUBO_PID" ] && echo nubo || echo dclock)
  cpu=$(( ($(cpu_ns "$pid") - cpu0[$pid]) / 1000000 ))
  wake=$(( $(wakeups "$pid") - wake0[$pid] ))
  awk -v n="$name" -v c="$cpu" -v w="$wake" -v s="$seconds" -v m="$(private_kib "$pid")" -v d="$(private_dirty_kib "$pid")" \
    'BEGIN {printf "%-8s %14.1f %12.2f %18.2f %18.2f\n", n, c * 60 / s, w / s, m / 1024, d / 1024}'
done
