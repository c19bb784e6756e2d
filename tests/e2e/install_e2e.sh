#!/usr/bin/env bash
# Nubo installed: `cmake --install` of the build into a temporary prefix, the prefix made
# read-only and the installed program started as an ordinary user. It reads the
# installation's NUBO.INI, finds its sounds, and "E&xit" saves under $XDG_CONFIG_HOME,
# copying the installation's keys. Then the Debian package that cpack makes, and what it holds.
source "$(dirname "$0")/lib.sh"
: "${NUBO_BUILD_DIR:?NUBO_BUILD_DIR must point at the build}"

PREFIX=$T/prefix
cmake --install "$NUBO_BUILD_DIR" --prefix "$PREFIX" >"$T/install.out" 2>&1 || fail "cmake --install failed"
PROGRAM_DIR=$PREFIX/lib/nubo
for file in lib/nubo/nubo lib/nubo/ALARM.WAV lib/nubo/BELL.WAV lib/nubo/Cuckoo.wav lib/nubo/NEEDED.WAV lib/nubo/LOWBATT.WAV \
  lib/nubo/voice.wav share/applications/nubo.desktop share/icons/hicolor/scalable/apps/nubo.svg \
  share/doc/nubo/README.md; do
  [ -s "$PREFIX/$file" ] || fail "the install lacks $file"
done
[ "$(readlink "$PREFIX/bin/nubo")" = ../lib/nubo/nubo ] || fail "bin/nubo is no link to the program"
for size in 16 32 48 64 128 256; do
  png=$PREFIX/share/icons/hicolor/${size}x$size/apps/nubo.png
  [ "$(identify -format '%m %wx%h' "$png")" = "PNG ${size}x$size" ] || fail "$png is not a $size-pixel PNG"
done
DESKTOP=$PREFIX/share/applications/nubo.desktop
desktop-file-validate "$DESKTOP" || fail "desktop-file-validate rejects the desktop entry"
grep -qx 'Exec=nubo' "$DESKTOP" && grep -qx 'Icon=nubo' "$DESKTOP" || fail "the entry does not start nubo with its icon"
pass "the install holds the program with its sounds, a valid desktop entry, the icon in every size and the README"

# An installation's defaults beside the program, then nothing in the prefix may be written.
printf '[NUBO]\r\nLeft=234\r\nTop=123\r\nUserOption01=Mail\r\nUserCommand01=true\r\n' >"$PROGRAM_DIR/NUBO.INI"
chmod -R a-w "$PREFIX"
find "$PREFIX" -printf '%p %s %T@\n' | sort >"$T/prefix.before"

start_display
start_sound_server 16000 1
chmod 755 "$T"
USER_HOME=$T/home
mkdir -p "$USER_HOME"
chown nobody:nogroup "$USER_HOME"

# as_user USER HOME: AS_USER becomes the command prefix that runs a program as that user,
# with a desktop session's variables only (a prefix, not a function, so that $! of a
# program started in the background is the program's own pid).
as_user() {
  AS_USER=(setpriv --reuid="$1" --regid="$(id -g "$1")" --clear-groups
    env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$2" XDG_CONFIG_HOME="$2/cfg"
    PULSE_SERVER="$PULSE_SERVER" DBUS_SESSION_BUS_ADDRESS=disabled: DBUS_SYSTEM_BUS_ADDRESS=disabled:)
}

as_user nobody "$USER_HOME"
"${AS_USER[@]}" "$PREFIX/bin/nubo" >"$T/nubo.out" 2>&1 &
NUBO_PID=$!
NUBO_PIDS+=($NUBO_PID)

at_installed_place() { local w; w=$(main_window) && [ "$(window_geometry "$w" | cut -d' ' -f1,2)" = "234 123" ]; }
wait_for 15 at_installed_place || fail "the window is not at the installation's Left/Top"
[ "$(stat -c %U /proc/$NUBO_PID)" = nobody ] || fail "the program does not run as nobody"
pass "started by an ordinary user, the installed program reads the installation's NUBO.INI"

# "&Sound Options" > "&Hourly Clock Chime" > "Chime &Once pre Hour" plays Cuckoo.wav once.
open_menu s h o
sound_played() { [ -s "$T/played.raw" ] && [ "$(tr -d '\0' <"$T/played.raw" | head -c 1 | wc -c)" = 1 ]; }
wait_for 10 sound_played || fail "the chime sample played nothing: $(cat "$T/nubo.out")"
pass "the installed program finds its sound files"

open_menu x
status=0; wait "$NUBO_PID" || status=$?
[ "$status" = 0 ] || fail "Exit ended with code $status"
SAVED=$USER_HOME/cfg/nubo/NUBO.INI
[ -s "$SAVED" ] || fail "Exit saved nothing under XDG_CONFIG_HOME"
grep -q '^Left=234' "$SAVED" && grep -q '^UserOption01=Mail' "$SAVED" && grep -q '^Chimer=1' "$SAVED" \
  || fail "the saved file lacks the installation's keys or the live state: $(cat "$SAVED")"
[ "$(stat -c %U "$SAVED")" = nobody ] || fail "the saved file does not belong to the user"
find "$PREFIX" -printf '%p %s %T@\n' | sort >"$T/prefix.after"
diff "$T/prefix.before" "$T/prefix.after" || fail "the run changed the installed files"
pass "E&xit saves under XDG_CONFIG_HOME and leaves the installation as it was"

cpack -G DEB -B "$T/pkg" --config "$NUBO_BUILD_DIR/CPackConfig.cmake" >"$T/cpack.out" 2>&1 || fail "cpack failed"
DEB=$(ls "$T"/pkg/nubo_*.deb)
dpkg-deb -c "$DEB" | awk '{print ($7 == "->") ? $6 " -> " $8 : $6}' >"$T/contents"
for entry in "./usr/bin/nubo -> ../lib/nubo/nubo" ./usr/lib/nubo/nubo ./usr/lib/nubo/Cuckoo.wav ./usr/lib/nubo/LOWBATT.WAV ./usr/lib/nubo/voice.wav \
  ./usr/share/applications/nubo.desktop ./usr/share/icons/hicolor/scalable/apps/nubo.svg \
  ./usr/share/icons/hicolor/48x48/apps/nubo.png ./usr/share/doc/nubo/README.md; do
  grep -qxF -- "$entry" "$T/contents" || fail "the package lacks $entry: $(cat "$T/contents")"
done
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
for dependency in libqt6widgets6 libsndfile1 libpulse0; do
  grep -q "$dependency" <<<"$DEPENDS" || fail "the package does not depend on $dependency: $DEPENDS"
done
MAINTAINER=$(dpkg-deb -f "$DEB" Maintainer)
[[ $MAINTAINER != *example.* ]] || fail "the package names a placeholder maintainer: $MAINTAINER"
pass "the Debian package holds the program, its sounds, the desktop entry, the icon and the README, and names its libraries"
