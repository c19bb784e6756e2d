#!/usr/bin/env bash
# A flood of UPower change signals against the running program, with sounds on: the UPower
# mock sends RATE PropertiesChanged a second for SECONDS seconds, each with a new EnergyRate
# and a Percentage that walks from 80 % down to 30 % (51 whole percentages), the way a
# misbehaving UPower or a stuck battery driver would. Reported: the program's CPU time
# during the flood and until it is idle again, the property calls it made to UPower
# (dbus-monitor), the beeps of the battery updates it ran (new sound-server streams; bells ring
# one at a time, and an update that finds four waiting beeps no more, so in a long flood
# they count fewer than the updates), its
# memory before, at the peak and after, and how long after the flood it stayed busy.
#   bench/upower_flood.sh [RATE [SECONDS]]   (default 5000 a second for 30 s; NUBO_BINARY
#                                             defaults to build/bin/nubo)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export NUBO_BINARY=${NUBO_BINARY:-$here/../build/bin/nubo}
rate=${1:-5000}
seconds=${2:-30}
source "$here/../tests/e2e/lib.sh"

start_display
start_system_bus
start_upower_mock true
set_display_device 80.0 3600 2
start_sound_server
make_program_dir
printf '[NUBO]\nSound=1\n' >"$PROGRAM_DIR/NUBO.INI"
# Written back first: pages of a file not yet on disk count as private dirty memory.
sync "$PROGRAM_DIR"/*
start_nubo
wait_for 15 main_window || fail "nubo window did not appear"

gdbus call --system --dest org.freedesktop.UPower --object-path "$MOCK_BATTERY" \
  --method org.freedesktop.DBus.Mock.AddMethod org.nubo.Bench Flood ii i \
  "import time
rate, seconds = args
total = rate * seconds
start = time.monotonic()
n = 0
while n < total:
    due = min(total, int((time.monotonic() - start) * rate) + 1)
    while n < due:
        self.UpdateProperties('org.freedesktop.UPower.Device', {
            'EnergyRate': dbus.Double(10.0 + n * 0.0001),
            'Percentage': dbus.Double(80.0 - 50.0 * n / max(total - 1, 1))})
        n += 1
    time.sleep(0.0005)
ret = n
" >/dev/null

pactl subscribe >"$T/pulse.events" 2>&1 &
NUBO_PIDS+=($!)
dbus-monitor --address "$DBUS_SYSTEM_BUS_ADDRESS" \
  "type='method_call',destination='org.freedesktop.UPower',interface='org.freedesktop.DBus.Properties'" \
  >"$T/calls.log" 2>&1 &
NUBO_PIDS+=($!)
sleep 3  # past the start-up, with both monitors listening

cpu_ns() { awk '{sum += $1} END {printf "%.0f\n", sum}' /proc/"$1"/task/*/schedstat; }
status_kib() { awk -v key="$2:" '$1 == key {print $2}' /proc/"$1"/status; }
millis() { date +%s%3N; }

rss_start=$(status_kib "$NUBO_PID" VmRSS)
cpu_start=$(cpu_ns "$NUBO_PID")
flood_start=$(millis)
sent=$(gdbus call --system --dest org.freedesktop.UPower --object-path "$MOCK_BATTERY" \
  --method org.nubo.Bench.Flood "$rate" "$seconds" --timeout $((seconds * 3 + 60)) | tr -dc '0-9')
flood_end=$(millis)

# Idle again: the first 500 ms in which the program used less than 5 ms of CPU.
idle_at=
previous=$(cpu_ns "$NUBO_PID")
while [ -z "$idle_at" ]; do
  sleep 0.5
  now=$(cpu_ns "$NUBO_PID")
  if [ $((now - previous)) -lt 5000000 ]; then idle_at=$(($(millis) - 500)); fi
  previous=$now
  [ $(($(millis) - flood_end)) -lt 300000 ] || { idle_at=$(millis); echo "still busy 300 s after the flood" >&2; }
done
cpu_end=$(cpu_ns "$NUBO_PID")
sleep 2
rss_after=$(status_kib "$NUBO_PID" VmRSS)
rss_peak=$(status_kib "$NUBO_PID" VmHWM)
kill -0 "$NUBO_PID" || fail "nubo ended during the flood"

calls=$(grep -c "member=Get" "$T/calls.log" || true)
updates=$(grep -c "Event 'new' on sink-input" "$T/pulse.events" || true)
flood_ms=$((flood_end - flood_start))
busy_ms=$((idle_at - flood_start))
awk -v sent="$sent" -v fms="$flood_ms" -v bms="$busy_ms" -v after=$((idle_at - flood_end)) \
  -v cpu=$((cpu_end - cpu_start)) -v calls="$calls" -v updates="$updates" \
  -v r0="$rss_start" -v rp="$rss_peak" -v r1="$rss_after" 'BEGIN {
    printf "signals sent            %d in %.1f s (%.0f a second)\n", sent, fms / 1000, sent / (fms / 1000)
    printf "CPU of the program      %.2f s, %.1f %% of a core from the flood start until idle\n", cpu / 1e9, cpu / 1e6 / bms * 100
    printf "property calls to UPower %d (Get and GetAll)\n", calls
    printf "beeps of updates        %d (at most one an update; 51 distinct percentages in the flood)\n", updates
    printf "memory (RSS)            %.1f MiB before, %.1f MiB peak, %.1f MiB after (growth %+.2f MiB)\n", r0 / 1024, rp / 1024, r1 / 1024, (r1 - r0) / 1024
    printf "busy after the flood    %.1f s\n", after / 1000
  }'
