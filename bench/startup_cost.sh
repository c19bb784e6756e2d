#!/usr/bin/env bash
# Start-up cost: from exec to the first mapped window, and the CPU time spent by then, of Nubo
# (at its default settings, on a laptop desktop with a tray host and a UPower mock) and of a
# bare Qt widget program, started in turn on the same X server; medians of the runs and
# Nubo's ratio to the bare program.
# An INI file given as the second argument starts Nubo with those settings instead.
# NUBO_BASELINE names another build of nubo, started in turn with the two from a program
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
export XDG_RUNTIME_DIR=$T/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

start_laptop_desktop
[ -z "$ini" ] || cp "$ini" "$PROGRAM_DIR/NUBO.INI"
programs=("nubo $NUBO" "bare_qt $BARE_QT")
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
for program in "${programs[@]}"; do "$EXEC_TO_MAPPED" "${program#* }" >/dev/null; done
: >"$T/runs"
for ((run = 1; run <= runs; run++)); do
  for program in "${programs[@]}"; do echo "${program%% *} $("$EXEC_TO_MAPPED" "${program#* }")" >>"$T/runs"; done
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
    split("nubo bare_qt baseline", names, " ")
    for (p = 1; p <= 3; p++) {
      name = names[p]
      if (!n[name]) continue
      for (i = 1; i <= n[name]; i++) { a[i] = wall[name, i]; b[i] = cpu[name, i] }
      mw[name] = median(a, n[name]); mc[name] = median(b, n[name])
      printf "%-8s %22.1f %22.1f\n", name, mw[name], mc[name]
    }
    for (i = 1; i <= n["nubo"]; i++) { r[i] = wall["nubo", i] / wall["bare_qt", i]; q[i] = cpu["nubo", i] / cpu["bare_qt", i] }
    printf "nubo / bare_qt: exec to mapped %.2f, CPU %.2f (medians of the paired ratios)\n", median(r, n["nubo"]), median(q, n["nubo"])
    if (n["baseline"]) {
      for (i = 1; i <= n["nubo"]; i++) { r[i] = wall["nubo", i] / wall["baseline", i]; q[i] = cpu["nubo", i] / cpu["baseline", i] }
      printf "nubo / baseline: exec to mapped %.2f, CPU %.2f (medians of the paired ratios)\n", median(r, n["nubo"]), median(q, n["nubo"])
      for (i = 1; i <= n["nubo"]; i++) { r[i] = wall["baseline", i] / wall["bare_qt", i]; q[i] = cpu["baseline", i] / cpu["bare_qt", i] }
      printf "baseline / bare_qt: exec to mapped %.2f, CPU %.2f (medians of the paired ratios)\n", median(r, n["nubo"]), median(q, n["nubo"])
    }
  }' "$T/runs"
