#!/usr/bin/env bash
# A wallpaper change to a 12-megapixel JPEG on a plain X server, the running program beside
# the programs a user would run instead, on the same picture and screen, in one run:
# xwallpaper --zoom, feh --bg-fill and hsetroot -fill. For Nubo the time runs from the key
# W to the new _XROOTPMAP_ID, and the memory is its peak resident size during the change
# above what it held before its first change; for each peer the time runs from its start to its end, and the memory is its
# whole peak resident size. Medians of RUNS changes (default 7), with the ratios to Nubo.
# Then what 16 changes leave behind (threads and resident memory, against before the first
# change), and one change on GNOME (a stand-in gsettings) for the conversion alone.
#   bench/wallpaper_memory.sh        (NUBO_BINARY defaults to build/bin/nubo)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export NUBO_BINARY=${NUBO_BINARY:-$here/../build/bin/nubo}
source "$here/../tests/e2e/lib.sh"
RUNS=${RUNS:-7}

start_laptop_desktop
unset XDG_CURRENT_DESKTOP WAYLAND_DISPLAY SWAYSOCK
mkdir -p "$T/pictures" "$T/bin"
convert -size 4000x3000 plasma:fractal -blur 0x1 -quality 90 "$T/pictures/photo.jpg"
printf '[NUBO]\nWallPaper Directory=%s/\n' "$T/pictures" >"$PROGRAM_DIR/NUBO.INI"
screen=$(xdpyinfo | awk '/dimensions:/ {print $2}')

status_kib() { awk -v f="$2:" '$1 == f {print $2}' "/proc/$1/status"; }
# CPU time of a process so far, in milliseconds (user and system, from clock ticks).
cpu_ms() { awk -v hz="$(getconf CLK_TCK)" '{printf "%d\n", ($14 + $15) * 1000 / hz}' "/proc/$1/stat"; }
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}'; }

# Nubo on the plain X server: RUNS changes by the key W, each timed by the root property.
start_nubo
WID=$(await 15 main_window) || fail "nubo window did not appear"
coproc SPY { xprop -root -spy _XROOTPMAP_ID; }
NUBO_PIDS+=($SPY_PID)
threads_before=$(status_kib "$NUBO_PID" Threads)
rss_before=$(status_kib "$NUBO_PID" VmRSS)
: >"$T/nubo.ms"; : >"$T/nubo.kib"
cpu_before=$(cpu_ms "$NUBO_PID")
for ((run = 0; run < RUNS; run++)); do
  sync "$PROGRAM_DIR" 2>/dev/null || true
  sleep 0.3
  echo 5 >"/proc/$NUBO_PID/clear_refs"   # the peak starts again from the current size
  start=$(now_us)
  xdotool key --window "$WID" w
  IFS= read -r -t 30 line <&"${SPY[0]}" || fail "no new root pixmap after W"
  while [ "$line" = "${last:-}" ] || ! grep -q 'pixmap id' <<<"$line"; do
    IFS= read -r -t 30 line <&"${SPY[0]}" || fail "no new root pixmap after W"
  done
  last=$line
  echo $(( ($(now_us) - start) / 1000 )) >>"$T/nubo.ms"
  echo $(( $(status_kib "$NUBO_PID" VmHWM) - rss_before )) >>"$T/nubo.kib"
done
nubo_cpu=$(( ($(cpu_ms "$NUBO_PID") - cpu_before) / RUNS ))
threads_after=$(status_kib "$NUBO_PID" Threads)
for ((run = RUNS; run < 16; run++)); do
  xdotool key --window "$WID" w
  IFS= read -r -t 30 line <&"${SPY[0]}" || fail "no new root pixmap after W"
done
sleep 1
rss_after=$(status_kib "$NUBO_PID" VmRSS)
threads_later=$(status_kib "$NUBO_PID" Threads)
kill "$NUBO_PID"; wait "$NUBO_PID" 2>/dev/null || true
nubo_ms=$(median <"$T/nubo.ms")
nubo_kib=$(median <"$T/nubo.kib")
bitmap_kib=$(( $(stat -c %s "$PROGRAM_DIR/NuboWall.bmp") / 1024 ))

# peer NAME COMMAND...: RUNS runs; sets the medians PEER_MS, PEER_KIB and PEER_CPU.
peer() {
  local name=$1; shift
  : >"$T/peer.ms"; : >"$T/peer.kib"; : >"$T/peer.cpu"
  for ((run = 0; run < RUNS; run++)); do
    sleep 0.3
    local start=$(now_us)
    /usr/bin/time -o "$T/time.out" -f '%M %U %S' "$@" >/dev/null 2>&1 || fail "$name failed"
    echo $(( ($(now_us) - start) / 1000 )) >>"$T/peer.ms"
    read -r kib user system <"$T/time.out"
    echo "$kib" >>"$T/peer.kib"
    awk -v u="$user" -v s="$system" 'BEGIN {printf "%d\n", (u + s) * 1000}' >>"$T/peer.cpu"
  done
  PEER_MS=$(median <"$T/peer.ms"); PEER_KIB=$(median <"$T/peer.kib"); PEER_CPU=$(median <"$T/peer.cpu")
}

echo "12-megapixel JPEG ($(( $(stat -c %s "$T/pictures/photo.jpg") / 1024 )) kB) on a ${screen} screen, medians of $RUNS changes"
printf '%-22s %9s %9s %16s %12s %12s\n' program "time ms" "CPU ms" "peak memory kB" "time ratio" "memory ratio"
printf '%-22s %9d %9d %16d %12s %12s\n' "nubo (growth)" "$nubo_ms" "$nubo_cpu" "$nubo_kib" 1.00 1.00
for peer_command in "xwallpaper --zoom" "feh --bg-fill --no-fehbg" "hsetroot -fill"; do
  # shellcheck disable=SC2086
  peer "$peer_command" $peer_command "$T/pictures/photo.jpg"
  printf '%-22s %9d %9d %16d %12s %12s\n' "${peer_command% --no-fehbg}" "$PEER_MS" "$PEER_CPU" "$PEER_KIB" \
    "$(ratio "$nubo_ms" "$PEER_MS")" "$(ratio "$nubo_kib" "$PEER_KIB")"
done
echo "(ratios: Nubo's figure over the peer's; Nubo's growth per change: $(tr '\n' ' ' <"$T/nubo.kib")kB;"
echo " NuboWall.bmp is $bitmap_kib kB, so half of it is $((bitmap_kib / 2)) kB)"
echo "threads: $threads_before before the first change, $threads_after after $RUNS, $threads_later after 16"
echo "resident memory: $rss_before kB before the first change, $rss_after kB one second after 16 ($((rss_after - rss_before)) kB more)"

# GNOME, with a stand-in gsettings: the conversion alone, the file handed on.
printf '#!/bin/sh\necho "$@" >>"%s/gsettings.log"\n' "$T" >"$T/bin/gsettings"
chmod +x "$T/bin/gsettings"
rm -f "$PROGRAM_DIR/NuboWall.bmp"
PATH=$T/bin:$PATH XDG_CURRENT_DESKTOP=GNOME start_nubo
WID=$(await 15 main_window) || fail "nubo window did not appear"
sleep 1
before=$(status_kib "$NUBO_PID" VmRSS)
echo 5 >"/proc/$NUBO_PID/clear_refs"
start=$(now_us)
xdotool key --window "$WID" w
wait_for 30 test -s "$T/gsettings.log" || fail "GNOME: the change did not finish"
echo "GNOME (stand-in gsettings): $(( ($(now_us) - start) / 1000 )) ms, peak $(( $(status_kib "$NUBO_PID" VmHWM) - before )) kB above $before kB"
