#!/usr/bin/env bash
# Idle cost of the running program beside an LED clock peer (dclock), under one Xvfb, at the
# default settings: CPU time, wake-ups (voluntary context switches) and private memory over a
# measured window (default 60 s).
#   bench/idle_cost.sh [SECONDS]      (NUBO_BINARY defaults to build/bin/nubo)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export NUBO_BINARY=${NUBO_BINARY:-$here/../build/bin/nubo}
seconds=${1:-60}
source "$here/../tests/e2e/lib.sh"

start_display
start_system_bus
start_upower_mock true
set_display_device 55.0 0 2
make_program_dir
start_nubo
wait_for 15 nubo_window || fail "nubo window did not appear"
dclock -geometry 120x40+600+10 -seconds >"$T/dclock.log" 2>&1 &
PEER_PID=$!
NUBO_PIDS+=($PEER_PID)
sleep 5   # let both settle after start-up

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
wakeups() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/status"; }
private_kib() { awk '/^Private_(Clean|Dirty):/ {sum += $2} END {print sum}' "/proc/$1/smaps_rollup"; }

declare -A cpu0 wake0
for pid in "$NUBO_PID" "$PEER_PID"; do
  cpu0[$pid]=$(cpu_ticks "$pid"); wake0[$pid]=$(wakeups "$pid")
done
sleep "$seconds"

printf '%-8s %16s %14s %16s\n' program "CPU ms/minute" "wake-ups/s" "private MiB"
for pid in "$NUBO_PID" "$PEER_PID"; do
  name=$([ "$pid" = "$NUBO_PID" ] && echo nubo || echo dclock)
  cpu=$(( ($(cpu_ticks "$pid") - cpu0[$pid]) * 1000 / ticks_per_second ))
  wake=$(( $(wakeups "$pid") - wake0[$pid] ))
  awk -v n="$name" -v c="$cpu" -v w="$wake" -v s="$seconds" -v m="$(private_kib "$pid")" \
    'BEGIN {printf "%-8s %16.1f %14.2f %16.2f\n", n, c * 60 / s, w / s, m / 1024}'
done
