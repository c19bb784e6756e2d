#!/usr/bin/env bash
# The real program on a plain X server, started three times with "WallPaper Change at
# Startup" and sequential order and no picture directory in NUBO.INI: it takes the user's
# pictures folder from user-dirs.dirs, each start shows the picture after the one the
# start before showed, in name order (img1, img2, img10), and NUBO.INI keeps the last one.
source "$(dirname "$0")/lib.sh"

start_display
start_system_bus
start_upower_mock true
make_program_dir
unset XDG_CURRENT_DESKTOP SWAYSOCK WAYLAND_DISPLAY XDG_CONFIG_HOME
export XDG_SESSION_TYPE=x11 HOME=$T/home

pictures=$HOME/Bilder
mkdir -p "$HOME/.config" "$pictures"
printf 'XDG_PICTURES_DIR="$HOME/Bilder"\n' >"$HOME/.config/user-dirs.dirs"
convert -size 64x48 xc:'#ff0000' bmp3:"$pictures/img1.bmp"
convert -size 64x48 xc:'#00ff00' bmp3:"$pictures/img10.bmp"
convert -size 64x48 xc:'#0000ff' bmp3:"$pictures/img2.bmp"
printf '[NUBO]\nWallPaper Change at Startup=1\nWallpaper Random=0\nWallpaper Sequential=1\n' >"$PROGRAM_DIR/NUBO.INI"

# The colour in the middle of the screen, by its strongest channel.
root_colour() {
  import -window root "$T/root.png"
  convert "$T/root.png" -format '%[fx:int(255*p{512,384}.r)] %[fx:int(255*p{512,384}.g)] %[fx:int(255*p{512,384}.b)]' info: |
    awk '{ print ($1 > 200 && $2 < 60 && $3 < 60) ? "red" : ($2 > 200 && $1 < 60 && $3 < 60) ? "green" : ($3 > 200 && $1 < 60 && $2 < 60) ? "blue" : "other" }'
}
shows() { [ "$(root_colour)" = "$1" ]; }

# start_shows PICTURE COLOUR: a start shows the picture; SIGTERM saves it as the last one.
start_shows() {
  start_nubo
  wait_for 15 shows "$2" || fail "the start showed $(root_colour), not $1 ($2)"
  kill -TERM "$NUBO_PID"
  local status=0
  wait "$NUBO_PID" || status=$?
  [ "$status" = 0 ] || fail "SIGTERM ended nubo with $status"
  grep -qxF "WallPaper Last Picture=$pictures/$1" "$PROGRAM_DIR/NUBO.INI" \
    || fail "NUBO.INI does not keep $1 as the last picture: $(grep 'Last Picture' "$PROGRAM_DIR/NUBO.INI")"
}

start_shows img1.bmp red
grep -qxF "WallPaper Directory=$pictures/" "$PROGRAM_DIR/NUBO.INI" \
  || fail "the picture directory is not the user's pictures folder: $(grep 'WallPaper Directory' "$PROGRAM_DIR/NUBO.INI")"
pass "the first start shows the first picture of the user's pictures folder"
start_shows img2.bmp blue
pass "the second start goes on to the next picture"
start_shows img10.bmp green
pass "the third start goes on to img10, after img2 as a person counts"
