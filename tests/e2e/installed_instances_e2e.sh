#!/usr/bin/env bash
# One program per settings file, for an install the users cannot write to: two users run the
# installed program side by side, each with the settings in their own folder, and a second
# start by the same user brings up that user's running program and ends with 0. Neither
# can keep the other's program out or take its channel: the second user holds a lock on
# the first one's settings folder (readable, as older programs made it) and listens on the
# name that older programs derived from that folder, answering "ok" to anyone; the first
# user's program starts all the same, and its second start brings up its window without a
# word to that listener. A settings folder the program makes is its user's alone. A start of
# the same user in another environment (through su: with XDG_RUNTIME_DIR, another cache
# folder) finds the running program all the same.
source "$(dirname "$0")/lib.sh"
: "${NUBO_BUILD_DIR:?NUBO_BUILD_DIR must point at the build}"

PREFIX=$T/prefix
cmake --install "$NUBO_BUILD_DIR" --prefix "$PREFIX" >"$T/install.out" 2>&1 || fail "cmake --install failed"
chmod -R a-w "$PREFIX"
start_display
start_window_manager
chmod 755 "$T"

# as_user USER OUT [ARGS...]: becomes the installed program run as USER, with a home of its own
# under $T (run it in a subshell or in the background, so that its pid is the program's).
# MORE_ENVIRONMENT adds variables.
as_user() {
  local user=$1 out=$2; shift 2
  mkdir -p "$T/home-$user"
  chown "$user" "$T/home-$user"
  exec setpriv --reuid="$user" --regid=nogroup --clear-groups \
    env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$T/home-$user" XDG_CONFIG_HOME="$T/home-$user/cfg" \
    DBUS_SESSION_BUS_ADDRESS=disabled: DBUS_SYSTEM_BUS_ADDRESS=disabled: ${MORE_ENVIRONMENT:-} \
    "$PREFIX/bin/nubo" "$@" >"$out" 2>&1
}
# The users' lock folders: theirs have no home of their own. Those the test made go at the end.
MADE_LOCK_FOLDERS=()
for user in nobody daemon; do
  [ -e "/tmp/nubo-$(id -u $user)" ] || MADE_LOCK_FOLDERS+=("/tmp/nubo-$(id -u $user)")
done
trap 'nubo_cleanup; rmdir "${MADE_LOCK_FOLDERS[@]}" 2>/dev/null || true' EXIT
# --all: without it xdotool takes a window of either the pid or the class, the other user's included.
has_window() { xdotool search --all --onlyvisible --pid "$1" --class '^nubo$' >/dev/null 2>&1; }
hidden() { ! has_window "$1"; }

NOBODY_SETTINGS=$T/home-nobody/cfg/nubo
mkdir -p "$NOBODY_SETTINGS"
chown -R nobody "$T/home-nobody"
chmod 755 "$T/home-nobody" "$T/home-nobody/cfg" "$NOBODY_SETTINGS"
GUESSED_NAME=nubo-$(printf %s "$(realpath "$NOBODY_SETTINGS")" | sha256sum | cut -c1-32)
touch "$T/squatter.out"
chown daemon "$T/squatter.out"
setpriv --reuid=daemon --regid=nogroup --clear-groups /usr/bin/python3 -c '
import fcntl, os, socket, sys
folder, name, log = sys.argv[1:]
lock = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listener.bind("\0" + name)
listener.listen(8)
print("ready", file=open(log, "a"), flush=True)
while True:
    caller, _ = listener.accept()
    caller.sendall(b"ok\n")
    caller.close()
    print("asked", file=open(log, "a"), flush=True)
' "$NOBODY_SETTINGS" "$GUESSED_NAME" "$T/squatter.out" >"$T/squatter.log" 2>&1 &
NUBO_PIDS+=($!)
wait_for 10 grep -qx ready "$T/squatter.out" || fail "the other user could not lock the folder or listen"

as_user nobody "$T/nobody.out" &
NOBODY=$!
NUBO_PIDS+=($NOBODY)
as_user daemon "$T/daemon.out" &
DAEMON=$!
NUBO_PIDS+=($DAEMON)
wait_for 15 has_window "$NOBODY" || fail "the first user's program shows no window: $(cat "$T/nobody.out")"
wait_for 15 has_window "$DAEMON" || fail "the second user's program shows no window: $(cat "$T/daemon.out")"
pass "two users run the installed program at the same time, one of them despite the other's lock on its folder"
[ "$(stat -c %a "$T/home-daemon/cfg" "$T/home-daemon/cfg/nubo")" = $'700\n700' ] \
  || fail "the settings folder made is open to others: $(stat -c '%a %n' "$T/home-daemon/cfg" "$T/home-daemon/cfg/nubo")"
pass "the settings folder the program makes, and the configuration folder above it, are 0700"

# The window manager's minimise is "Minimize": the window goes to the tray.
xdotool windowminimize "$(xdotool search --all --onlyvisible --pid "$NOBODY" --class '^nubo$' | head -n 1)"
wait_for 10 hidden "$NOBODY" || fail "the minimised window stayed visible"
status=0; (as_user nobody "$T/again.out") || status=$?
[ "$status" = 0 ] || fail "the same user's second start ended with $status"
grep -q "already running with the settings in $T/home-nobody/cfg/nubo" "$T/again.out" \
  || fail "the second start said: $(cat "$T/again.out")"
wait_for 10 has_window "$NOBODY" || fail "the second start did not bring up the running program's window"
grep -qx asked "$T/squatter.out" && fail "the second start talked to the other user's listener"
kill -0 "$NOBODY" && kill -0 "$DAEMON" || fail "a running program ended"
pass "the same user's second start names the settings folder in use, brings up its window, not the other user's listener, and ends with 0"

# The same user through su, with a runtime directory and a cache folder of another name: the
# lock is where the first start put it.
mkdir -p "$T/run-nobody" "$T/cache-nobody"
chown nobody "$T/run-nobody" "$T/cache-nobody"
chmod 700 "$T/run-nobody"
MORE_ENVIRONMENT="XDG_RUNTIME_DIR=$T/run-nobody XDG_CACHE_HOME=$T/cache-nobody HOME=$T/cache-nobody" \
  as_user nobody "$T/su.out" &
SU=$!
NUBO_PIDS+=($SU)
ended() { ! kill -0 "$SU" 2>/dev/null; }
wait_for 10 ended || fail "a second program runs with the same settings, started in another environment"
status=0
wait "$SU" || status=$?
[ "$status" = 0 ] || fail "the start in another environment ended with $status: $(cat "$T/su.out")"
grep -q "already running" "$T/su.out" || fail "the start in another environment said: $(cat "$T/su.out")"
kill -0 "$NOBODY" || fail "the running program ended"
pass "a start of the same user in another environment finds the running program"
