#!/usr/bin/env bash
# Start-up cost: from exec to the first mapped window, and the CPU time spent by then, of Nubo
# (at its default settings, on a laptop desktop with an XEmbed tray host and a UPower mock),
# of a bare Qt widget program and of `xclock -digital -update 1`, started in turn on the same
# X server, each once on a session bus without a StatusNotifierWatcher and once on one with a
# watcher and its host (today's desktops: the tray icon is then a StatusNotifierItem); medians
# of the runs and Nubo's ratios to the others and to itself without the watcher.
# An INI file given as the second argument starts Nubo with those settings instead.
# NUBO_BASELINE names another build of nubo, started in turn with the others from a program
# directory of its own, so that a change is measured against the build before it.
#   bench/startup_cost.sh [RUNS [INI]]   (default 9 runs; NUBO_BINARY defaults to build/bin/nubo)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export NUBO_BINARY=${NUBO_BINARY:-$here/../build/bin/nubo}
BARE_QT=${BARE_QT:-$here/../build/bench/bare_qt_window}
EXEC_TO_MAPPED=${EXEC_TO_MAPPED:-$here/../build/bench/exec_to_mapped}
runs=${1:-9}
ini=${2:-}
[ -z "$ini" ] || ini=$(realpath "$ini")
source "$here/../tests/e2e/lib.sh"
source "$here/support/measure.sh"
export XDG_RUNTIME_DIR=$T/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

start_laptop_desktop
# Two session buses: a plain one, and one with a StatusNotifierWatcher.
start_named_bus plain
plain_bus=$BUS_ADDRESS
start_named_bus watcher
watcher_bus=$BUS_ADDRESS
DBUS_SESSION_BUS_ADDRESS=$watcher_bus start_sni_watcher

[ -z "$ini" ] || cp "$ini" "$PROGRAM_DIR/NUBO.INI"
programs=("nubo $NUBO" "bare_qt $BARE_QT" "xclock xclock -digital -update 1")
if [ -n "${NUBO_BASELINE:-}" ]; then
  mkdir -p "$T/baseline"
  cp "$(dirname "$NUBO_BASELINE")"/* "$T/baseline/"
  [ -z "$ini" ] || cp "$ini" "$T/baseline/NUBO.INI"
  programs+=("baseline $T/baseline/nubo")
fi
# Written back first, as a program on disk is.
sync "$PROGRAM_DIR"/*
[ -z "${NUBO_BASELINE:-}" ] || sync "$T"/baseline/*
# A first start of each, unmeasured, so that all find their files in the page cache.
for program in "${programs[@]}"; do
  # shellcheck disable=SC2086 # the program's words
  DBUS_SESSION_BUS_ADDRESS=$watcher_bus "$EXEC_TO_MAPPED" ${program#* } >/dev/null 2>>"$T/starts.log"
done
: >"$T/runs"
for ((run = 1; run <= runs; run++)); do
  for bus in plain watcher; do
    address=$plain_bus
    [ "$bus" = plain ] || address=$watcher_bus
    for program in "${programs[@]}"; do
      # shellcheck disable=SC2086
      echo "${program%% *}/$bus $(DBUS_SESSION_BUS_ADDRESS=$address "$EXEC_TO_MAPPED" ${program#* } 2>>"$T/starts.log")" >>"$T/runs"
    done
  done
done

echo "medians of $runs interleaved starts (plain: a session bus without a StatusNotifierWatcher; watcher: with one)"
printf '%-18s %22s %22s\n' program "exec to mapped (ms)" "CPU by then (ms)"
awk "$MEDIAN_AWK"'
  { n[$1]++; wall[$1, n[$1]] = $2; cpu[$1, n[$1]] = $3 }
  # The medians of the paired ratios of two programs, a/b.
  function ratio(a, b, label,   i, r, q, count) {
    if (!n[a] || !n[b]) return
    count = n[a] < n[b] ? n[a] : n[b]
    for (i = 1; i <= count; i++) { r[i] = wall[a, i] / wall[b, i]; q[i] = cpu[a, i] / cpu[b, i] }
    printf "%-30s exec to mapped %.2f, CPU %.2f\n", label ":", median(r, count), median(q, count)
  }
  END {
    split("nubo bare_qt xclock baseline", names, " ")
    for (b = 1; b <= 2; b++) {
      bus = b == 1 ? "plain" : "watcher"
      for (p = 1; p <= 4; p++) {
        name = names[p] "/" bus
        if (!n[name]) continue
        for (i = 1; i <= n[name]; i++) { a[i] = wall[name, i]; c[i] = cpu[name, i] }
        printf "%-18s %22.1f %22.1f\n", name, median(a, n[name]), median(c, n[name])
      }
    }
    print "medians of the paired ratios:"
    for (b = 1; b <= 2; b++) {
      bus = b == 1 ? "plain" : "watcher"
      ratio("nubo/" bus, "bare_qt/" bus, "nubo / bare_qt, " bus)
      ratio("nubo/" bus, "xclock/" bus, "nubo / xclock, " bus)
      ratio("nubo/" bus, "baseline/" bus, "nubo / baseline, " bus)
    }
    ratio("nubo/watcher", "nubo/plain", "nubo, watcher / plain")
    ratio("bare_qt/watcher", "bare_qt/plain", "bare_qt, watcher / plain")
    ratio("baseline/watcher", "baseline/plain", "baseline, watcher / plain")
  }' "$T/runs"
