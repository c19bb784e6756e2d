#!/usr/bin/env bash
# Idle cost of the running program at its default settings beside two yardsticks, each on an
# X server of its own so that the server's work for a client is charged to that client:
# `dclock -seconds` (a plain X11 LED clock) and a bare Qt widget repainting 72 x 20 pixels
# once a second. Nubo runs on a laptop desktop (tray host, UPower mock). All three run at
# once; each measured window gives every program its CPU time (program plus X server),
# wake-ups (voluntary context switches of the program's threads) and private dirty memory,
# and the report shows the medians over the windows with Nubo's ratio to each yardstick.
# An INI file given as the third argument starts Nubo with those settings instead, e.g.
# bench/perf_every_second.ini for the CPU bar and read-out. NUBO_BASELINE names another
# build of nubo to run beside it, on a desktop of its own, in the same windows.
# A window of a whole minute holds one change of the minute for every clock, which costs
# dclock more than a change of the second; shorter windows leave it out of some of them.
#   bench/idle_cost.sh [WINDOWS [SECONDS [INI]]]   (default 5 windows of 60 s; NUBO_BINARY
#                                                   defaults to build/bin/nubo)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export NUBO_BINARY=${NUBO_BINARY:-$here/../build/bin/nubo}
BARE_QT=${BARE_QT:-$here/../build/bench/bare_qt_window}
windows=${1:-5}
seconds=${2:-60}
ini=${3:-}
[ -z "$ini" ] || ini=$(realpath "$ini")
source "$here/../tests/e2e/lib.sh"

# An X server of its own for a yardstick: prints "DISPLAY PID".
own_display() {
  local fd_file=$T/display.$1
  exec 3>"$fd_file"
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp >"$T/xvfb.$1.log" 2>&1 &
  local pid=$!
  exec 3>&-
  NUBO_PIDS+=($pid)
  wait_for 10 test -s "$fd_file" || fail "Xvfb for $1 did not start"
  echo ":$(cat "$fd_file") $pid"
}

start_laptop_desktop
NUBO_SERVER=${NUBO_PIDS[0]}  # start_display starts Xvfb first
[ -z "$ini" ] || cp "$ini" "$PROGRAM_DIR/NUBO.INI"
# Written back first: pages of a file not yet on disk count as private dirty memory.
sync "$PROGRAM_DIR"/*
start_nubo
wait_for 15 main_window || fail "nubo window did not appear"

names=(nubo dclock bare_qt)
if [ -n "${NUBO_BASELINE:-}" ]; then
  read -r baseline_display BASELINE_SERVER < <(own_display baseline)
  mkdir -p "$T/baseline"
  cp "$(dirname "$NUBO_BASELINE")"/* "$T/baseline/"
  [ -z "$ini" ] || cp "$ini" "$T/baseline/NUBO.INI"
  sync "$T"/baseline/*
  DISPLAY=$baseline_display trayer --edge top --align left --widthtype pixel --width 200 --heighttype pixel \
    --height 32 --transparent false --tint 0xffffff >"$T/baseline-trayer.log" 2>&1 &
  NUBO_PIDS+=($!)
  DISPLAY=$baseline_display wait_for 10 xdotool search --class trayer || fail "trayer for the baseline did not start"
  DISPLAY=$baseline_display "$T/baseline/nubo" >"$T/baseline.out" 2>&1 &
  BASELINE_PID=$!
  NUBO_PIDS+=($BASELINE_PID)
  names+=(baseline)
fi
read -r dclock_display DCLOCK_SERVER < <(own_display dclock)
DISPLAY=$dclock_display dclock -geometry 120x40+10+10 -seconds >"$T/dclock.log" 2>&1 &
DCLOCK_PID=$!
NUBO_PIDS+=($DCLOCK_PID)
read -r bare_display BARE_SERVER < <(own_display bare)
DISPLAY=$bare_display QT_XCB_NO_MITSHM=1 "$BARE_QT" >"$T/bare.log" 2>&1 &
BARE_PID=$!
NUBO_PIDS+=($BARE_PID)
sleep 5  # past the start-up of all three

cpu_ns() { awk '{sum += $1} END {print sum}' /proc/"$1"/task/*/schedstat; }
wakeups() { awk '/^voluntary_ctxt_switches/ {sum += $2} END {print sum}' /proc/"$1"/task/*/status; }
private_dirty_kib() { awk '/^Private_Dirty:/ {print $2}' "/proc/$1/smaps_rollup"; }
# "cpu_ns_program cpu_ns_server wakeups" of one program and its server.
sample() { echo "$(cpu_ns "$1") $(cpu_ns "$2") $(wakeups "$1")"; }

programs=($NUBO_PID $DCLOCK_PID $BARE_PID ${BASELINE_PID:-})
servers=($NUBO_SERVER $DCLOCK_SERVER $BARE_SERVER ${BASELINE_SERVER:-})
: >"$T/windows"
for ((w = 1; w <= windows; w++)); do
  before=()
  for i in "${!names[@]}"; do before[i]=$(sample "${programs[i]}" "${servers[i]}"); done
  sleep "$seconds"
  for i in "${!names[@]}"; do
    read -r c0 s0 k0 <<<"${before[i]}"
    read -r c1 s1 k1 < <(sample "${programs[i]}" "${servers[i]}")
    # window name program-ms/min server-ms/min wake-ups/s private-dirty-KiB
    awk -v w="$w" -v n="${names[i]}" -v c=$((c1 - c0)) -v s=$((s1 - s0)) -v k=$((k1 - k0)) -v t="$seconds" \
      -v m="$(private_dirty_kib "${programs[i]}")" \
      'BEGIN {printf "%d %s %.2f %.2f %.3f %d\n", w, n, c / 1e6 * 60 / t, s / 1e6 * 60 / t, k / t, m}' >>"$T/windows"
  done
done

echo "medians of $windows windows of $seconds s (CPU in ms per minute)"
printf '%-8s %10s %10s %10s %12s %16s\n' program program "X server" total "wake-ups/s" "private dirty MiB"
awk -v programs="${names[*]}" '
  function median(list, n,   i, j, t) {
    for (i = 2; i <= n; i++) for (j = i; j > 1 && list[j] < list[j - 1]; j--) { t = list[j]; list[j] = list[j - 1]; list[j - 1] = t }
    return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
  }
  { prog[$2, $1] = $3; serv[$2, $1] = $4; wake[$2, $1] = $5; mem[$2, $1] = $6; total[$2, $1] = $3 + $4; n = $1 }
  END {
    count = split(programs, names, " ")
    for (p = 1; p <= count; p++) {
      name = names[p]
      for (w = 1; w <= n; w++) { a[w] = prog[name, w]; b[w] = serv[name, w]; c[w] = total[name, w]; d[w] = wake[name, w]; e[w] = mem[name, w] }
      printf "%-8s %10.2f %10.2f %10.2f %12.3f %16.2f\n", name, median(a, n), median(b, n), median(c, n), median(d, n), median(e, n) / 1024
    }
    for (p = 2; p <= count; p++) {
      for (w = 1; w <= n; w++) r[w] = total["nubo", w] / total[names[p], w]
      m = median(r, n)  # sorts r
      printf "nubo / %s, program plus X server, median of the windows: %.2f (windows from %.2f to %.2f)\n", names[p], m, r[1], r[n]
    }
  }' "$T/windows"
