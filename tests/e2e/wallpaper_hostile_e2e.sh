#!/usr/bin/env bash
# The real program on a plain X server against a picture directory someone else can write
# to: FIFOs named like pictures, at start and on an interval, neither hang it nor keep it
# from saving and ending on SIGTERM; a name that is not valid UTF-8 is shown, and reaches
# a desktop told by URL byte for byte; SIGTERM stops a conversion and leaves nothing behind,
# and a conversion killed with SIGKILL leaves a temporary bitmap that the next start removes.
source "$(dirname "$0")/lib.sh"

start_laptop_desktop
unset XDG_CURRENT_DESKTOP SWAYSOCK WAYLAND_DISPLAY
export XDG_SESSION_TYPE=x11
mkdir -p "$T/pictures"

# settings INTERVAL: change at start, sequentially, every INTERVAL seconds (0: never).
settings() {
  printf '[NUBO]\nWallPaper Change at Startup=1\nWallPaper Directory=%s/\nWallPaper Change Interval=%s\nWallpaper Random=0\nWallpaper Sequential=1\n' \
    "$T/pictures" "$1" >"$PROGRAM_DIR/NUBO.INI"
}
root_pixmap() { xprop -root _XROOTPMAP_ID | sed -n 's/.*pixmap id # \(0x[0-9a-f]*\).*/\1/p'; }
has_window() { main_window >/dev/null; }
# The program saves its settings on SIGTERM and ends at once, with exit code 0.
term_saves_and_exits() {
  kill -TERM "$NUBO_PID"
  wait_for 5 eval '! kill -0 "$NUBO_PID"' || fail "nubo still runs 5 s after SIGTERM ($1)"
  local status=0
  wait "$NUBO_PID" || status=$?
  [ "$status" = 0 ] || fail "SIGTERM ended nubo with $status ($1)"
  grep -q '^Top=' "$PROGRAM_DIR/NUBO.INI" || fail "the settings were not saved on SIGTERM ($1)"
}

# A FIFO is the only picture at start: opening it to read would wait for a writer.
mkfifo "$T/pictures/fifo.jpg"
settings 0
start_nubo
wait_for 15 has_window || fail "no window with a FIFO as the picture at start"
term_saves_and_exits "FIFO at start"
pass "a FIFO as the picture at start: the window appears, SIGTERM saves and ends the program"

# On an interval, in turn: a real bitmap, a FIFO bitmap (and a link to it) and the FIFO JPEG.
convert -size 64x48 xc:'#00ff00' bmp3:"$T/pictures/green.bmp"
mkfifo "$T/pictures/fifo.bmp"
ln -s fifo.bmp "$T/pictures/link.bmp"
settings 1
start_nubo
wait_for 15 has_window || fail "no window"
wait_for 10 eval '[ -n "$(root_pixmap)" ]' || fail "green.bmp was never shown"
first=$(root_pixmap)
wait_for 15 eval '[ "$(root_pixmap)" != "$first" ]' || fail "the changes stopped after the FIFOs came round"
term_saves_and_exits "FIFOs on an interval"
pass "FIFOs on an interval of 1 s: the changes go on past them, SIGTERM saves and ends the program"
rm -f "$T/pictures"/*

# "caf\xe9.jpg": Latin-1, not valid UTF-8.
convert -size 160x120 xc:'#ff0000' "$T/pictures/caf"$'\xe9'".jpg"
settings 0
rm -f "$PROGRAM_DIR/NuboWall.bmp"
start_nubo
wait_for 15 eval '[ -n "$(root_pixmap)" ] && [ -s "$PROGRAM_DIR/NuboWall.bmp" ]' || fail "the picture named caf\\xe9.jpg was not shown"
import -window root "$T/root.png"
colour=$(convert "$T/root.png" -format '%[fx:int(255*p{512,384}.r)] %[fx:int(255*p{512,384}.g)]' info:)
[ "${colour%% *}" -gt 200 ] && [ "${colour##* }" -lt 60 ] || fail "the root shows $colour, not the red picture"
kill "$NUBO_PID"; wait "$NUBO_PID" 2>/dev/null || true
pass "a JPEG named caf\\xe9.jpg is converted and shown"

rm -f "$T/pictures"/*
convert -size 16x16 xc:'#0000ff' bmp3:"$T/pictures/caf"$'\xe9'".bmp"
mkdir -p "$T/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$4" >>"%s/gsettings.log"\n' "$T" >"$T/bin/gsettings"
chmod +x "$T/bin/gsettings"
PATH=$T/bin:$PATH XDG_CURRENT_DESKTOP=GNOME start_nubo
wait_for 15 test -s "$T/gsettings.log" || fail "gsettings was not called for caf\\xe9.bmp"
grep -qxF "'file://$T/pictures/caf%E9.bmp'" "$T/gsettings.log" || fail "gsettings got $(head -1 "$T/gsettings.log")"
kill "$NUBO_PID"; wait "$NUBO_PID" 2>/dev/null || true
pass "GNOME is told of caf\\xe9.bmp by a URL that keeps the byte (%E9)"

# SIGKILL in the middle of the conversion of a large progressive picture.
rm -f "$T/pictures"/* "$PROGRAM_DIR/NuboWall.bmp"
convert -size 4000x3000 xc:gray +noise Random -interlace Plane -quality 85 "$T/pictures/large.jpg"
leftover() { ls -A "$PROGRAM_DIR" | grep -E "^\.NuboWall\.bmp\.$NUBO_PID\.[0-9a-f]{8}$"; }
# SIGTERM first: the conversion stops, its temporary file goes, the settings are saved.
start_nubo
wait_for 15 leftover || fail "no temporary bitmap seen during the conversion"
term_saves_and_exits "SIGTERM during a conversion"
[ -z "$(ls -A "$PROGRAM_DIR" | grep '^\.NuboWall\.bmp\.')" ] || fail "SIGTERM left a temporary bitmap"
# The conversion takes some tenths of a second; the program ended before it would have.
[ ! -e "$PROGRAM_DIR/NuboWall.bmp" ] || fail "the conversion ran to its end after SIGTERM"
pass "SIGTERM stops a conversion at once, saves, ends the program and leaves no temporary bitmap"

rm -f "$PROGRAM_DIR/NuboWall.bmp"
start_nubo
wait_for 15 leftover || fail "no temporary bitmap seen during the conversion"
temporary=$(leftover)
kill -KILL "$NUBO_PID"; wait "$NUBO_PID" 2>/dev/null || true
[ -e "$PROGRAM_DIR/$temporary" ] || fail "the conversion ended before the kill; the test saw nothing"
rm -f "$T/pictures/large.jpg"
convert -size 32x24 xc:'#ff0000' "$T/pictures/small.jpg"
start_nubo
wait_for 15 test -s "$PROGRAM_DIR/NuboWall.bmp" || fail "the next start converted nothing"
[ ! -e "$PROGRAM_DIR/$temporary" ] || fail "the killed conversion's $temporary is still there"
pass "the temporary bitmap of a conversion killed with SIGKILL is removed by the next conversion"
