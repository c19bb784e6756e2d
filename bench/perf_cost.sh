#!/usr/bin/env bash
# The CPU bar and the performance read-out of "KERNEL\CPUUsage" refreshed every second
# (bench/perf_every_second.ini) beside the programs a user would run in their place,
# `xload -update 1` and conky showing the busy percent and a bar every second
# (bench/conky_every_second.conf); each on an X server of its own, all at once (see
# support/side_by_side.sh): CPU time (program plus X server), wake-ups and private dirty
# memory as medians over the windows, and Nubo's ratio to each.
# NUBO_BASELINE names another build of nubo to run beside it, on a desktop of its own.
#   bench/perf_cost.sh [WINDOWS [SECONDS]]   (default 5 windows of 60 s; NUBO_BINARY
#                                             defaults to build/bin/nubo)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export NUBO_BINARY=${NUBO_BINARY:-$here/../build/bin/nubo}
windows=${1:-5}
seconds=${2:-60}
source "$here/../tests/e2e/lib.sh"
source "$here/support/measure.sh"
source "$here/support/side_by_side.sh"

side_by_side "$windows" "$seconds" "$here/perf_every_second.ini" \
  "xload xload -update 1 -geometry 72x40+10+10" \
  "conky conky -c $here/conky_every_second.conf"
