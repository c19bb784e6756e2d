#!/usr/bin/env bash
# Idle cost of the running program at its default settings beside the clocks a user would
# run in its place, `dclock -seconds` (a plain X11 LED clock) and `xclock -digital -update 1`,
# and a bare Qt widget repainting 72 x 20 pixels once a second; each on an X server of its
# own, all at once (see support/side_by_side.sh): CPU time (program plus X server), wake-ups
# and private dirty memory as medians over the windows, and Nubo's ratio to each.
# An INI file given as the third argument starts Nubo with those settings instead.
# NUBO_BASELINE names another build of nubo to run beside it, on a desktop of its own.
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
source "$here/support/measure.sh"
source "$here/support/side_by_side.sh"

side_by_side "$windows" "$seconds" "$ini" \
  "dclock dclock -geometry 120x40+10+10 -seconds" \
  "xclock xclock -digital -update 1 -geometry 120x40+10+10" \
  "bare_qt env QT_XCB_NO_MITSHM=1 $BARE_QT"
