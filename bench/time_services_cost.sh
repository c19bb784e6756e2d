#!/usr/bin/env bash
# What the time services cost while Nubo runs, three ways side by side, each on an X
# server of its own so that the server's work for a client is charged to that client:
#   idle       the default settings;
#   alarms     six daily alarms armed (all ahead) and the hourly chime on;
#   stopwatch  the stopwatch running (menu "Stopwat&ch", key S), its read-out ticking;
# and beside them `dclock -seconds`, the clock a user would run in Nubo's place.
# Each measured window gives program plus X server CPU and the program's wake-ups; the report
# shows the medians over the windows, the share of one core, and the ratios to "idle".
#   bench/time_services_cost.sh [WINDOWS [SECONDS]]   (default 5 windows of 20 s; NUBO_BINARY
#                                                      defaults to build/bin/nubo)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export NUBO_BINARY=${NUBO_BINARY:-$here/../build/bin/nubo}
windows=${1:-5}
seconds=${2:-20}
source "$here/../tests/e2e/lib.sh"
source "$here/support/measure.sh"

start_system_bus
start_upower_mock true
set_display_device 55.0 0 2
start_sound_server

names=(idle alarms stopwatch)
programs=()
servers=()
displays=()
for name in "${names[@]}"; do
  exec 3>"$T/display.$name"
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp >"$T/xvfb.$name.log" 2>&1 &
  servers+=($!)
  NUBO_PIDS+=($!)
  exec 3>&-
  wait_for 10 test -s "$T/display.$name" || fail "Xvfb for $name did not start"
  displays+=(":$(cat "$T/display.$name")")
  mkdir -p "$T/$name"
  cp "$(dirname "$NUBO_BINARY")"/* "$T/$name"/
done
export DBUS_SESSION_BUS_ADDRESS=disabled:

{
  printf '[NUBO]\nChimer=2\n'
  for n in 1 2 3 4 5 6; do
    printf 'Alarm-%d ON=1\nAlarm-%d Daily=1\nAlarm-%d Time=%s\nAlarm-%d Message=Alarm %d\n' \
      "$n" "$n" "$n" "$(date -d "+$((n + 2)) hours" '+%Y-%m-%d %H:%M:%S')" "$n" "$n"
  done
} >"$T/alarms/NUBO.INI"

for i in 0 1 2; do
  DISPLAY=${displays[i]} "$T/${names[i]}/nubo" >"$T/${names[i]}.out" 2>&1 &
  programs+=($!)
  NUBO_PIDS+=($!)
done
for i in 0 1 2; do
  wait_for 15 env DISPLAY="${displays[i]}" xdotool search --all --onlyvisible --pid "${programs[i]}" --class nubo \
    || fail "no window for ${names[i]}"
done

# The stopwatch: the menu from the space bar, "Stopwat&ch", then S to start it.
export DISPLAY=${displays[2]}
NUBO_PID=${programs[2]}
start_stopwatch "$(xdotool search --all --onlyvisible --pid "$NUBO_PID" --class nubo | head -n 1)"

own_display dclock
dclock_display=$OWN_DISPLAY dclock_server=$OWN_SERVER
DISPLAY=$dclock_display dclock -geometry 120x40+10+10 -seconds >"$T/dclock.log" 2>&1 &
programs+=($!)
NUBO_PIDS+=($!)
servers+=("$dclock_server")
names+=(dclock)
sleep 5  # past the start-up of all

sample() { echo "$(cpu_ns "$1") $(cpu_ns "$2") $(wakeups "$1")"; }

: >"$T/windows"
for ((w = 1; w <= windows; w++)); do
  before=()
  for i in "${!names[@]}"; do before[i]=$(sample "${programs[i]}" "${servers[i]}"); done
  sleep "$seconds"
  for i in "${!names[@]}"; do
    read -r c0 s0 k0 <<<"${before[i]}"
    read -r c1 s1 k1 < <(sample "${programs[i]}" "${servers[i]}")
    # microseconds
    awk -v w="$w" -v n="${names[i]}" -v c=$(((c1 - c0) / 1000)) -v s=$(((s1 - s0) / 1000)) -v k=$((k1 - k0)) -v t="$seconds" \
      'BEGIN {printf "%d %s %.2f %.2f %.3f\n", w, n, c / 1e3 * 60 / t, s / 1e3 * 60 / t, k / t}' >>"$T/windows"
  done
done

echo "medians of $windows windows of $seconds s (CPU in ms per minute; core: program plus X server)"
printf '%-10s %10s %10s %10s %8s %12s\n' program program "X server" total "% core" "wake-ups/s"
awk "$MEDIAN_AWK"'
  { prog[$2, $1] = $3; serv[$2, $1] = $4; wake[$2, $1] = $5; total[$2, $1] = $3 + $4; n = $1 }
  END {
    split("idle alarms stopwatch dclock", names, " ")
    for (p = 1; p <= 4; p++) {
      name = names[p]
      for (w = 1; w <= n; w++) { a[w] = prog[name, w]; b[w] = serv[name, w]; c[w] = total[name, w]; d[w] = wake[name, w] }
      m = median(c, n)
      printf "%-10s %10.2f %10.2f %10.2f %8.3f %12.3f\n", name, median(a, n), median(b, n), m, m / 600, median(d, n)
    }
    for (p = 2; p <= 4; p++) {
      for (w = 1; w <= n; w++) r[w] = total[names[p], w] / total["idle", w]
      printf "%s / idle, program plus X server, median of the windows: %.2f\n", names[p], median(r, n)
    }
  }' "$T/windows"
