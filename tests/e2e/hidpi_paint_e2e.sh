#!/usr/bin/env bash
# The window's pictures on denser screens, through the real surfaces (each LED read-out in an
# X window of its own, the meters and the plug through Qt's backing store). At scale 2, set
# by QT_SCALE_FACTOR or by the desktop's Xft.dpi of 192, the read-outs, the CPU strip and the
# battery gauge are the scale-1 picture doubled, every segment twice as thick, and the plug
# is its own rendering at twice the pixels. At scale 1.5 each device pixel shows the scale-1
# pixel under its centre: no gap, no blend.
source "$(dirname "$0")/lib.sh"

start_laptop_desktop
# The sound at the return of mains power holds the program while it plays; without it the
# window paints its mains look at once.
rm "$PROGRAM_DIR/NEEDED.WAV"
export LC_ALL=C  # the long time format HH:mm:ss
need_faketime

# The read-outs, the CPU strip and the gauge, and on mains the plug, in logical pixels; the
# plug's place.
declare -A AREA_WIDTH=([battery]=100 [mains]=138)
AREA_HEIGHT=42
PLUG_X=106 PLUG_Y=4 PLUG_SIDE=32

# sample IN.png OUT.png RATIO: IN seen at RATIO, each device pixel taking the pixel of IN
# under its centre (the one before on a tie, as Qt rounds).
sample() {
  python3 - "$@" <<'PY'
import math, subprocess, sys
source, target, ratio = sys.argv[1], sys.argv[2], float(sys.argv[3])
w, h = map(int, subprocess.check_output(['identify', '-format', '%w %h', source]).split())
pixels = subprocess.check_output(['convert', source, '-depth', '8', 'rgb:-'])
dw, dh = int(w * ratio + 0.5), int(h * ratio + 0.5)
logical = lambda d, n: min(math.ceil((d + 0.5) / ratio) - 1, n - 1)
columns = [logical(x, w) for x in range(dw)]
out = bytearray()
for y in range(dh):
    row = logical(y, h) * w
    for x in columns:
        out += pixels[3 * (row + x):3 * (row + x) + 3]
subprocess.run(['convert', '-size', f'{dw}x{dh}', '-depth', '8', 'rgb:-', target], input=bytes(out), check=True)
PY
}

# device N SCALE: logical pixels to device pixels.
device() { awk -v n="$1" -v s="$2" 'BEGIN {printf "%d", n * s + 0.5}'; }

# area STATE SCALE: the read-out area of the window, in device pixels, as $T/STATE-SCALE.png.
area() {
  xwd -id "$WID" -silent \
    | convert xwd:- -crop "$(device ${AREA_WIDTH[$1]} "$2")x$(device $AREA_HEIGHT "$2")+0+0" +repage "$T/$1-$2.png"
}

# without_plug IN.png OUT.png SCALE: the picture with the plug's square blacked out.
without_plug() {
  local x0 y0 x1 y1
  x0=$(device $PLUG_X "$3") y0=$(device $PLUG_Y "$3")
  x1=$(($(device $((PLUG_X + PLUG_SIDE)) "$3") - 1)) y1=$(($(device $((PLUG_Y + PLUG_SIDE)) "$3") - 1))
  convert "$1" -fill black -draw "rectangle $x0,$y0 $x1,$y1" "$2"
}

same_pictures() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }
# pixel IN.png X Y: the colour there as RRGGBB...
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info:; }

# start_at SCALE [ENV...]: the program with ENV, its wall clock standing at 09:05:03; WID is
# its window once the clock shows that time at SCALE.
start_at() {
  local scale=$1; shift
  printf '[NUBO]\nTop=200\nLeft=300\n' >"$PROGRAM_DIR/NUBO.INI"
  set_on_battery true
  FAKETIME="2026-12-22 09:05:03" with_moved_clock env "$@" "$NUBO" >>"$T/nubo.out" 2>&1 &
  NUBO_PID=$!
  NUBO_PIDS+=($NUBO_PID)
  WID=$(find_window 15 --all --onlyvisible --pid "$NUBO_PID" --name '^Battery$') || fail "scale $scale: no window"
  sample "$T/clock.png" "$T/clock-$scale.png" "$scale"
  wait_for 10 region_matches "$WID" 0 0 "$T/clock-$scale.png" || fail "scale $scale: the clock is not the scale-1 clock"
}

stop_nubo() {
  kill "$NUBO_PID"
  wait "$NUBO_PID" 2>/dev/null || true
}

reference --columns 8 --caption "09:05:03" --out "$T/clock.png"

# Scale 1: the pictures every other scale is measured against. On mains the window widens
# and the plug shows; the picture is taken once the plug is there and two captures in a row
# agree.
start_at 1
area battery 1
set_on_battery false
on_mains() { ! xprop -id "$WID" WM_NAME | grep -q '"Battery"'; }
wait_for 10 on_mains || fail "scale 1: the window did not follow the return of mains power"
settled() {
  cp "$T/mains-1.png" "$T/mains-before.png" 2>/dev/null || true
  area mains 1
  [ "$(pixel "$T/mains-1.png" $((PLUG_X + 16)) $((PLUG_Y + 16)))" != "$(pixel "$T/mains-1.png" $((PLUG_X - 2)) $PLUG_Y)" ] \
    && same_pictures "$T/mains-1.png" "$T/mains-before.png"
}
wait_for 10 settled || fail "scale 1: the window did not settle on mains"
stop_nubo
without_plug "$T/battery-1.png" "$T/battery-1-rest.png" 1
without_plug "$T/mains-1.png" "$T/mains-1-rest.png" 1

# The parts of the window compared, in logical pixels (name x y width height). At a whole
# scale the read-out area is the scale-1 area enlarged, the ground between the parts too.
# At 1.5 a part placed at a half device pixel (the gauge at x = 75) is drawn from its own
# corner, so each part is the scale-1 part seen at 1.5 from its own corner.
PARTS=("clock 0 0 72 20" "cpu-strip 0 20 72 2" "time-left 0 22 36 20" "charge 36 22 36 20" "gauge 75 0 25 40")

# crop_part IN.png OUT.png SCALE X Y W H: the device pixels of a part placed at X, Y.
crop_part() {
  local x0 y0 x1 y1
  x0=$(device "$4" "$3") y0=$(device "$5" "$3") x1=$(device $(($4 + $6)) "$3") y1=$(device $(($5 + $7)) "$3")
  convert "$1" -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" +repage "$2"
}

# expect_parts STATE SCALE PART...: what each part must show at SCALE, from the scale-1 picture.
expect_parts() {
  local state=$1 scale=$2 part name x y w h; shift 2
  for part in "$@"; do
    read -r name x y w h <<<"$part"
    crop_part "$T/$state-1-rest.png" "$T/part.png" 1 "$x" "$y" "$w" "$h"
    sample "$T/part.png" "$T/sampled.png" "$scale"
    crop_part "$T/sampled.png" "$T/$state-$name-expected-$scale.png" "$scale" 0 0 "$w" "$h"
  done
}

# shows_parts STATE SCALE PART...: the window shows each part as expected; MISMATCH names
# the first part that differs.
shows_parts() {
  local state=$1 scale=$2 part name x y w h; shift 2
  area "$state" "$scale"
  without_plug "$T/$state-$scale.png" "$T/$state-$scale-rest.png" "$scale"
  for part in "$@"; do
    read -r name x y w h <<<"$part"
    crop_part "$T/$state-$scale-rest.png" "$T/$state-$name-$scale.png" "$scale" "$x" "$y" "$w" "$h"
    same_pictures "$T/$state-$name-$scale.png" "$T/$state-$name-expected-$scale.png" \
      || { MISMATCH="$name ($(compare -metric AE "$T/$state-$name-$scale.png" "$T/$state-$name-expected-$scale.png" null: 2>&1 || true) pixels)"; return 1; }
  done
}

# The plug at SCALE is the artwork rendered at SCALE x 32 pixels over the window's ground.
plug_is_rendered_at() {
  local scale=$1 side ground
  side=$(device $PLUG_SIDE "$scale")
  ground=$(pixel "$T/mains-$scale.png" "$(device $((PLUG_X - 2)) "$scale")" "$(device $PLUG_Y "$scale")")
  "$NUBO_BUILD_DIR/bin/render_icon" "$NUBO_SOURCE_DIR/resources/pictures/plug.svg" "$side" "$T/plug-$scale.png" "#${ground:0:6}"
  convert "$T/mains-$scale.png" -crop "${side}x$side+$(device $PLUG_X "$scale")+$(device $PLUG_Y "$scale")" +repage \
    "$T/plug-shown-$scale.png"
  # Qt blends the transparent rendering over the ground; the tool renders onto it: the two
  # may differ by a step of rounding.
  [ "$(compare -fuzz 1% -metric AE "$T/plug-shown-$scale.png" "$T/plug-$scale.png" null: 2>&1)" = 0 ]
}

check_scale() {
  local label=$1 scale=$2 battery mains; shift 2
  if [ "$(awk -v s="$scale" 'BEGIN {print s == int(s)}')" = 1 ]; then
    battery=("area 0 0 ${AREA_WIDTH[battery]} $AREA_HEIGHT") mains=("area 0 0 ${AREA_WIDTH[mains]} $AREA_HEIGHT")
  else
    battery=("${PARTS[@]}") mains=("${PARTS[@]}")
  fi
  expect_parts battery "$scale" "${battery[@]}"
  expect_parts mains "$scale" "${mains[@]}"
  start_at "$scale" "$@"
  wait_for 10 shows_parts battery "$scale" "${battery[@]}" || fail "$label: on battery $MISMATCH differs at $scale"
  set_on_battery false
  wait_for 10 shows_parts mains "$scale" "${mains[@]}" || fail "$label: on mains $MISMATCH differs at $scale"
  plug_is_rendered_at "$scale" || fail "$label: the plug is not its rendering at $scale x 32 pixels"
  stop_nubo
  pass "$label: the read-outs and the gauge are the scale-1 picture at $scale, the plug its own rendering"
}

check_scale "QT_SCALE_FACTOR=2" 2 QT_SCALE_FACTOR=2
# The resource a desktop sets for its font DPI, which Qt's scale follows.
xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER $'Xft.dpi:\t192'
check_scale "Xft.dpi 192" 2
xprop -root -remove RESOURCE_MANAGER
check_scale "QT_SCALE_FACTOR=1.5" 1.5 QT_SCALE_FACTOR=1.5
