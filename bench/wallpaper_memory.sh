#!/usr/bin/env bash
# Peak memory of the running program during one wallpaper change to a 12-megapixel JPEG,
# above what it held just before, beside the size of the NuboWall.bmp it writes: once on a
# desktop served by a program (GNOME, with a stand-in gsettings, so the conversion alone
# counts) and once on a plain X server, where the program itself scales the picture
# onto the root window.
#   bench/wallpaper_memory.sh        (NUBO_BINARY defaults to build/bin/nubo)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export NUBO_BINARY=${NUBO_BINARY:-$here/../build/bin/nubo}
source "$here/../tests/e2e/lib.sh"

start_laptop_desktop
mkdir -p "$T/pictures" "$T/bin"
convert -size 4000x3000 plasma:fractal -blur 0x1 -quality 90 "$T/pictures/photo.jpg"
printf '#!/bin/sh\necho "$@" >>"%s/gsettings.log"\n' "$T" >"$T/bin/gsettings"
chmod +x "$T/bin/gsettings"
printf '[NUBO]\nWallPaper Directory=%s/\n' "$T/pictures" >"$PROGRAM_DIR/NUBO.INI"

status_kib() { awk -v f="$2:" '$1 == f {print $2}' "/proc/$1/status"; }

# measure NAME DONE-COMMAND...: one change by the key W, until the command succeeds.
measure() {
  local name=$1; shift
  rm -f "$PROGRAM_DIR/NuboWall.bmp"
  # Written back first: pages of a file not yet on disk count as private dirty memory.
  sync "$PROGRAM_DIR"/*
  start_nubo
  wait_for 15 main_window || fail "nubo window did not appear"
  local wid before start peak
  wid=$(main_window)
  sleep 1
  before=$(status_kib "$NUBO_PID" VmRSS)
  echo 5 >"/proc/$NUBO_PID/clear_refs"   # the peak starts again from the current size
  start=$(date +%s%N)
  xdotool key --window "$wid" w
  wait_for 30 "$@" || fail "$name: the change did not finish"
  local ms=$(( ($(date +%s%N) - start) / 1000000 ))
  peak=$(status_kib "$NUBO_PID" VmHWM)
  printf '%-22s %10d %16d %14d %12d\n' "$name" "$ms" "$((peak - before))" \
    "$(( $(stat -c %s "$PROGRAM_DIR/NuboWall.bmp") / 1024 ))" "$before"
  kill "$NUBO_PID"; wait "$NUBO_PID" 2>/dev/null || true
}

printf '%-22s %10s %16s %14s %12s\n' desktop "change ms" "peak above kB" "bitmap kB" "RSS before kB"
gnome_done() { [ -s "$T/gsettings.log" ]; }
PATH=$T/bin:$PATH XDG_CURRENT_DESKTOP=GNOME measure "GNOME (stand-in)" gnome_done
root_done() { xprop -root _XROOTPMAP_ID | grep -q 'pixmap id'; }
(unset XDG_CURRENT_DESKTOP WAYLAND_DISPLAY SWAYSOCK; measure "plain X11 root" root_done)
