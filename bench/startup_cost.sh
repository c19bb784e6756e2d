#!/usr/bin/env bash
# Start-up cost: from exec to the first mapped window, and the CPU time spent by then, of Nubo
# (at its default settings, on a laptop desktop with a tray host and a UPower mock) and of a
# bare Qt widget program, started in turn on the same X server; medians of the runs and
# Nubo's ratio to the bare program.
# An INI file given as the second argument starts Nubo with those settings instead.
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
export XDG_RUNTIME_DIR=$T/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

start_laptop_desktop
[ -z "$ini" ] || cp "$ini" "$PROGRAM_DIR/NUBO.INI"
# A first start of each, unmeasured, so that both find their files in the page cache.
"$EXEC_TO_MAPPED" "$NUBO" >/dev/null
"$EXEC_TO_MAPPED" "$BARE_QT" >/dev/null
: >"$T/runs"
for ((run = 1; run <= runs; run++)); do
  echo "nubo $("$EXEC_TO_MAPPED" "$NUBO")" >>"$T/runs"
  echo "bare_qt $("$EXEC_TO_MAPPED" "$BARE_QT")" >>"$T/runs"
done

echo "medians of $runs interleaved starts"
printf '%-8s %22s %22s\n' program "exec to mapped (ms)" "CPU by then (ms)"
awk '
  function median(list, n,   i, j, t) {
    for (i = 2; i <= n; i++) for (j = i; j > 1 && list[j] < list[j - 1]; j--) { t = list[j]; list[j] = list[j - 1]; list[j - 1] = t }
    return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
  }
  { n[$1]++; wall[$1, n[$1]] = $2; cpu[$1, n[$1]] = $3 }
  END {
    split("nubo bare_qt", names, " ")
    for (p = 1; p <= 2; p++) {
      name = names[p]
      for (i = 1; i <= n[name]; i++) { a[i] = wall[name, i]; b[i] = cpu[name, i] }
      mw[name] = median(a, n[name]); mc[name] = median(b, n[name])
      printf "%-8s %22.1f %22.1f\n", name, mw[name], mc[name]
    }
    for (i = 1; i <= n["nubo"]; i++) { r[i] = wall["nubo", i] / wall["bare_qt", i]; q[i] = cpu["nubo", i] / cpu["bare_qt", i] }
    printf "nubo / bare_qt: exec to mapped %.2f, CPU %.2f (medians of the paired ratios)\n", median(r, n["nubo"]), median(q, n["nubo"])
  }' "$T/runs"
