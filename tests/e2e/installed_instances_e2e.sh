#!/usr/bin/env bash
# One program per settings file, for an install the users cannot write to: two users run the
# installed program side by side, each with the settings in their own folder, and a second
# start by the same user brings up that user's running program and ends with 0.
source "$(dirname "$0")/lib.sh"
: "${NUBO_BUILD_DIR:?NUBO_BUILD_DIR must point at the build}"

PREFIX=$T/prefix
cmake --install "$NUBO_BUILD_DIR" --prefix "$PREFIX" >"$T/install.out" 2>&1 || fail "cmake --install failed"
chmod -R a-w "$PREFIX"
start_display
chmod 755 "$T"

# as_user USER OUT [ARGS...]: becomes the installed program run as USER, with a home of its own
# under $T (run it in a subshell or in the background, so that its pid is the program's).
as_user() {
  local user=$1 out=$2; shift 2
  mkdir -p "$T/home-$user"
  chown "$user" "$T/home-$user"
  exec setpriv --reuid="$user" --regid=nogroup --clear-groups \
    env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$T/home-$user" XDG_CONFIG_HOME="$T/home-$user/cfg" \
    DBUS_SESSION_BUS_ADDRESS=disabled: DBUS_SYSTEM_BUS_ADDRESS=disabled: \
    "$PREFIX/bin/nubo" "$@" >"$out" 2>&1
}
# --all: without it xdotool takes a window of either the pid or the class, the other user's included.
has_window() { xdotool search --all --onlyvisible --pid "$1" --class '^nubo$' >/dev/null 2>&1; }

as_user nobody "$T/nobody.out" &
NOBODY=$!
NUBO_PIDS+=($NOBODY)
as_user daemon "$T/daemon.out" &
DAEMON=$!
NUBO_PIDS+=($DAEMON)
wait_for 15 has_window "$NOBODY" || fail "the first user's program shows no window: $(cat "$T/nobody.out")"
wait_for 15 has_window "$DAEMON" || fail "the second user's program shows no window: $(cat "$T/daemon.out")"
pass "two users run the installed program at the same time"

status=0; (as_user nobody "$T/again.out") || status=$?
[ "$status" = 0 ] || fail "the same user's second start ended with $status"
grep -q "already running with the settings in $T/home-nobody/cfg/nubo" "$T/again.out" \
  || fail "the second start said: $(cat "$T/again.out")"
kill -0 "$NOBODY" && kill -0 "$DAEMON" || fail "a running program ended"
pass "the same user's second start names the settings folder in use and ends with 0"
