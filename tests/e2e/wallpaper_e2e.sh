#!/usr/bin/env bash
# The real program under a plain X server (no desktop, no window manager): with
# "WallPaper Change at Startup" on it sets the root window's pixmap at start, and the key W
# changes it to the next picture, a JPEG through NuboWall.bmp and a BMP as it is. Then the
# same program on a GNOME session, whose gsettings is a stand-in that records its arguments.
source "$(dirname "$0")/lib.sh"

start_laptop_desktop
unset XDG_CURRENT_DESKTOP SWAYSOCK WAYLAND_DISPLAY
export XDG_SESSION_TYPE=x11

mkdir -p "$T/pictures"
convert -size 160x120 xc:'#ff0000' "$T/pictures/red.jpg"
convert -size 160x120 xc:'#0000ff' bmp3:"$T/pictures/blue.bmp"
printf '[NUBO]\nWallPaper Change at Startup=1\nWallPaper Directory=%s/\nWallpaper Random=0\nWallpaper Sequential=1\n' \
  "$T/pictures" >"$PROGRAM_DIR/NUBO.INI"

root_pixmap() { xprop -root "$1" | sed -n 's/.*pixmap id # \(0x[0-9a-f]*\).*/\1/p'; }
root_set() { [ -n "$(root_pixmap _XROOTPMAP_ID)" ]; }
# The colour in the middle of the screen: red or blue by its strongest channel.
root_colour() {
  import -window root "$T/root.png"
  convert "$T/root.png" -format '%[fx:int(255*p{512,384}.r)] %[fx:int(255*p{512,384}.b)]' info: |
    awk '{ print ($1 > 200 && $2 < 60) ? "red" : ($2 > 200 && $1 < 60) ? "blue" : "other" }'
}

start_nubo
wait_for 15 root_set || fail "no _XROOTPMAP_ID after start"
first=$(root_pixmap _XROOTPMAP_ID)
[ "$(root_pixmap ESETROOT_PMAP_ID)" = "$first" ] || fail "ESETROOT_PMAP_ID differs from _XROOTPMAP_ID"
first_colour=$(root_colour)
case $first_colour in red | blue) ;; *) fail "root shows neither picture after start" ;; esac
if [ "$first_colour" = red ]; then
  [ -s "$PROGRAM_DIR/NuboWall.bmp" ] || fail "the JPEG was shown without NuboWall.bmp"
fi
pass "the change at start-up sets the root pixmap ($first, $first_colour)"

WID=$(await 15 main_window) || fail "no window"
xdotool key --window "$WID" w
changed() { [ "$(root_pixmap _XROOTPMAP_ID)" != "$first" ]; }
wait_for 10 changed || fail "the key W did not change _XROOTPMAP_ID"
second_colour=$(root_colour)
[ "$second_colour" != "$first_colour" ] && [ "$second_colour" != other ] \
  || fail "after W the root shows $second_colour, expected the other picture than $first_colour"
[ "$(root_pixmap ESETROOT_PMAP_ID)" = "$(root_pixmap _XROOTPMAP_ID)" ] || fail "ESETROOT_PMAP_ID not updated"
[ -s "$PROGRAM_DIR/NuboWall.bmp" ] || fail "no NuboWall.bmp after both pictures"
pass "the key W shows the next picture ($second_colour)"

# "&Wallpaper Options" -> "&Delete...": the box asks, OK deletes the current picture and
# shows the one left.
current=$([ "$second_colour" = red ] && echo red.jpg || echo blue.bmp)
left=$([ "$second_colour" = red ] && echo blue.bmp || echo red.jpg)
before_delete=$(root_pixmap _XROOTPMAP_ID)
xdotool windowfocus --sync "$WID"
space_opens_menu --window "$WID" || fail "space did not open the menu"
xdotool key w d
wait_for 10 xdotool search --onlyvisible --name '^Nubo! Wallpaper$' || fail "no confirmation box titled Nubo! Wallpaper"
[ -e "$T/pictures/$current" ] || fail "$current was deleted before the box was answered"
# Return (OK) to the box; Qt may still be replacing the box's native window, so until the
# file is gone the key goes to whichever box window is there.
answer_ok() {
  local box
  for box in $(xdotool search --onlyvisible --name '^Nubo! Wallpaper$' 2>/dev/null); do
    xdotool key --window "$box" Return 2>/dev/null || true
  done
  [ ! -e "$T/pictures/$current" ]
}
wait_for 10 answer_ok || fail "OK in the box did not delete $current"
[ -e "$T/pictures/$left" ] || fail "$left was deleted too"
moved_on() { [ "$(root_pixmap _XROOTPMAP_ID)" != "$before_delete" ]; }
wait_for 5 moved_on || fail "the wallpaper did not move on after the deletion"
pass "Delete asks in a box, deletes $current and shows $left"

grep -q 'wallpaper cannot be set' "$T/nubo.out" && fail "the program says it cannot set the wallpaper: $(cat "$T/nubo.out")"
pass "nothing said on standard error about the wallpaper"

kill "$NUBO_PID"; wait "$NUBO_PID" 2>/dev/null || true

mkdir -p "$T/bin"
printf '#!/bin/sh\nprintf "%%s|" "$@" >>"%s/gsettings.log"; echo >>"%s/gsettings.log"\n' "$T" "$T" >"$T/bin/gsettings"
chmod +x "$T/bin/gsettings"
PATH=$T/bin:$PATH XDG_CURRENT_DESKTOP=ubuntu:GNOME start_nubo
gnome_told() { [ "$(grep -c . "$T/gsettings.log" 2>/dev/null)" -ge 2 ]; }
wait_for 15 gnome_told || fail "gsettings was not called at start on GNOME"
bitmap_uri="'file://$PROGRAM_DIR/NuboWall.bmp'"
bmp_uri="'file://$T/pictures/blue.bmp'"
for key in picture-uri picture-uri-dark; do
  grep -qxF "set|org.gnome.desktop.background|$key|$bitmap_uri|" "$T/gsettings.log" \
    || grep -qxF "set|org.gnome.desktop.background|$key|$bmp_uri|" "$T/gsettings.log" \
    || fail "no gsettings call for $key with a picture's file URI: $(cat "$T/gsettings.log")"
done
pass "on GNOME gsettings gets the picture as a quoted file URI for both keys"
