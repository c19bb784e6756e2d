#!/usr/bin/env bash
# Nubo in a Wayland session under a real sway (headless, run as an ordinary user, since sway
# refuses root): as an X client of XWayland, and as a Wayland client without DISPLAY. In
# both the window shows its read-outs, the menu opens from the keyboard, "&No Title" off and
# on brings sway's title bar back, and Exit keeps the Left/Top of the file although sway
# put the window elsewhere (sway centres every window it maps).
# Under XWayland a drag the user starts on the window is saved where it ends.
#
# XWayland takes the first free display among :0 to :32, which other X servers of the machine
# may all hold (their sockets and their lock files in /tmp); run as root, the test gives the
# session a private /tmp and network namespace (the abstract X sockets), where all are free.
# In a mount namespace of its own, the script was started again by unshare.
private_namespace() { [ "$(readlink /proc/self/ns/mnt)" != "$(readlink "/proc/$PPID/ns/mnt")" ]; }
if [ "$(id -u)" = 0 ] && ! private_namespace && unshare --mount --net true 2>/dev/null; then
  exec unshare --mount --net bash "$0" "$@"
fi
if private_namespace; then
  mount -t tmpfs -o mode=1777 tmpfs /tmp && mkdir -m 1777 /tmp/.X11-unix \
    || { echo "FAIL: no private /tmp in the namespace" >&2; exit 1; }
fi
source "$(dirname "$0")/lib.sh"

for tool in sway swaymsg Xwayland grim wtype xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh test installs it)"
done
[ -e "$(qtpaths6 --plugin-dir 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)/platforms/libqwayland-generic.so" ] \
  || fail "Qt's Wayland platform is not installed (qt6-wayland)"

# Everything of the session runs as one ordinary user: nobody when the test runs as root.
chmod 755 "$T"
RUN=$T/run
mkdir -p "$RUN" "$T/home"
chmod 700 "$RUN"
make_program_dir
AS_USER=()
if [ "$(id -u)" = 0 ]; then
  chown nobody "$RUN" "$T/home"
  chown -R nobody "$PROGRAM_DIR"
  AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
SESSION_ENV=(PATH="$PATH" HOME="$T/home" XDG_RUNTIME_DIR="$RUN" XDG_SESSION_TYPE=wayland
  DBUS_SESSION_BUS_ADDRESS=disabled: DBUS_SYSTEM_BUS_ADDRESS=disabled:)
# in_session COMMAND...: runs COMMAND as the session's user with the session's environment.
in_session() { "${AS_USER[@]}" env -i "${SESSION_ENV[@]}" "$@"; }
# start_in_session COMMAND...: the same in the background; $! is the command's own pid.
start_in_session() { exec "${AS_USER[@]}" env -i "${SESSION_ENV[@]}" "$@"; }

cat >"$T/sway.conf" <<'EOF'
xwayland enable
output HEADLESS-1 resolution 1024x768
EOF
start_in_session WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 sway -c "$T/sway.conf" >"$T/sway.log" 2>&1 &
SWAY_PID=$!
NUBO_PIDS+=($SWAY_PID)
sway_socket() { ls "$RUN"/sway-ipc.*.sock 2>/dev/null; }
sway_up() { sway_socket && ls "$RUN"/wayland-*.lock; }
# A process that has ended stays a zombie until waited for.
sway_running() { local state; state=$(ps -o stat= -p "$SWAY_PID") && [ "${state:0:1}" != Z ]; }
sway_settled() { sway_up || ! sway_running; }
wait_for 20 sway_settled
if ! sway_up >/dev/null || ! sway_running; then
  echo "SKIP: sway cannot run on this machine (headless back end, as $(in_session id -un)); its log follows" >&2
  exit 77
fi
SESSION_ENV+=(SWAYSOCK="$(sway_socket)" WAYLAND_DISPLAY="$(basename "$(ls "$RUN"/wayland-*.lock)" .lock)")
# XWayland's display as sway hands it to the programs it starts.
in_session swaymsg exec "printenv DISPLAY >$RUN/display" >/dev/null || fail "swaymsg exec failed"
wait_for 10 test -s "$RUN/display" || fail "sway names no XWayland display"
X_DISPLAY=$(cat "$RUN/display")

# nubo_node: X Y WIDTH HEIGHT BORDER of the program's window in sway's tree.
nubo_node() {
  in_session swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    props = node.get("window_properties") or {}
    if node.get("app_id") == "nubo" or props.get("class") == "nubo":
        r = node["rect"]
        print(r["x"], r["y"], r["width"], r["height"], node["border"])
        sys.exit(0)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))
sys.exit(1)'
}
border_is() { [ "$(nubo_node | awk '{print $5}')" = "$1" ]; }
saved_place() { echo "$(sed -n 's/^Left=//p' "$PROGRAM_DIR/NUBO.INI") $(sed -n 's/^Top=//p' "$PROGRAM_DIR/NUBO.INI")"; }
start_session_nubo() {
  printf '[NUBO]\nTop=200\nLeft=300\n' >"$PROGRAM_DIR/NUBO.INI"
  [ "$(id -u)" != 0 ] || chown nobody "$PROGRAM_DIR/NUBO.INI"
  start_in_session "$NUBO" >"$T/nubo.out" 2>&1 &
  NUBO_PID=$!
  NUBO_PIDS+=($NUBO_PID)
  wait_for 20 nubo_node || fail "no window of the program in sway's tree"
}
nubo_ended() { ! kill -0 "$NUBO_PID" 2>/dev/null; }
expect_exit_keeps_place() {
  local status=0
  wait "$NUBO_PID" || status=$?
  [ "$status" = 0 ] || fail "$1: Exit ended with $status"
  [ "$(saved_place)" = "300 200" ] || fail "$1: Exit saved Left/Top $(saved_place), the file said 300 200"
  grep -qx 'Hide Title=0' "$PROGRAM_DIR/NUBO.INI" || fail "$1: the title is not saved as shown"
}
# shows_readouts: sway's picture of the window holds lit LED segments.
shows_readouts() {
  local x y w h
  read -r x y w h _ < <(nubo_node)
  in_session grim -g "$x,$y ${w}x$h" "$RUN/window.png" || return 1
  [ "$(convert "$RUN/window.png" -alpha off -fill black +opaque '#00ff00' -fill white -opaque '#00ff00' \
    -format '%[fx:int(mean*w*h)]' info:)" -gt 20 ]
}
placed_by_sway() {
  local x y
  read -r x y _ < <(nubo_node)
  [ "$x $y" != "300 200" ] || fail "$1: sway left the window at Left/Top, so this case shows nothing"
}

# --- As an X client of XWayland ------------------------------------------------------------
SESSION_ENV+=(DISPLAY="$X_DISPLAY")
start_session_nubo
wait_for 10 shows_readouts || fail "XWayland: the window shows no read-outs"
placed_by_sway XWayland
pass "XWayland: the window shows, placed by sway"

# The menu: an override-redirect window of the program taller than a line of text.
xwayland_menu_open() {
  local w
  for w in $(in_session xdotool search --onlyvisible --pid "$NUBO_PID" 2>/dev/null); do
    in_session xwininfo -id "$w" 2>/dev/null | awk '/Override Redirect State: yes/ {o=1} /Height:/ {h=$NF} END {exit !(o && h > 40)}' \
      && return 0
  done
  return 1
}
# x_menu KEYS...: opens the menu with the space bar (again, should the key come before the
# window has the focus), then types the keys into it.
x_menu() {
  local deadline=$((SECONDS + 10))
  until xwayland_menu_open; do
    [ $SECONDS -lt $deadline ] || fail "XWayland: the space bar opened no menu"
    in_session xdotool key space
    wait_for 1 xwayland_menu_open && break
  done
  in_session xdotool key "$@"
}
x_menu n Return
wait_for 10 border_is csd || fail "XWayland: \"&No Title\" left sway's border at $(nubo_node)"
x_menu n Return
wait_for 10 border_is normal || fail "XWayland: after \"&No Title\" off and on sway draws $(nubo_node | awk '{print $5}'), no title"
pass "XWayland: the menu opens from the keyboard, and the title comes back after \"&No Title\" off and on"

x_menu x
wait_for 10 nubo_ended || fail "XWayland: Exit did not end the program"
expect_exit_keeps_place XWayland
pass "XWayland: Exit keeps Left/Top 300 200 where sway placed the window"

# A drag the user starts on the window, with a mouse of its own (a virtual pointer): sway
# moves the window, and the place it ends at is saved, though sway centres the window again
# when "&No Title" maps it anew.
start_session_nubo
# x_window_place: X Y of the program's window on XWayland's screen.
x_window_place() {
  local w info
  for w in $(in_session xdotool search --onlyvisible --pid "$NUBO_PID" --class '^nubo$' 2>/dev/null); do
    info=$(in_session xwininfo -id "$w" 2>/dev/null) || continue
    grep -q 'Override Redirect State: no' <<<"$info" || continue
    awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}' <<<"$info"
    return 0
  done
  return 1
}
PLACED=$(await 10 x_window_place) || fail "XWayland: no window of the program on the X screen"
cp "$(dirname "$0")/virtual_pointer.py" "$T/"
coproc POINTER { start_in_session /usr/bin/python3 "$T/virtual_pointer.py" 2>"$T/pointer.log"; }
NUBO_PIDS+=($POINTER_PID)
pointer() {
  local answer
  echo "$*" >&"${POINTER[1]}"
  read -r -t 10 answer <&"${POINTER[0]}" && [ "$answer" = done ] || fail "the virtual pointer did not do $*: $(cat "$T/pointer.log")"
}
read -r -t 10 ready <&"${POINTER[0]}" && [ "$ready" = ready ] || fail "no virtual pointer: $(cat "$T/pointer.log")"
read -r x y <<<"$PLACED"
pointer abs $((x + 30)) $((y + 30))
pointer press
moved() { [ "$(x_window_place)" != "$PLACED" ]; }
deadline=$((SECONDS + 10))
until moved; do
  [ $SECONDS -lt $deadline ] || fail "XWayland: a drag from inside the window did not move it from $PLACED"
  pointer rel 4 3
done
for _ in 1 2 3 4 5; do pointer rel 10 6; done
pointer release
DRAGGED=$(x_window_place)
x_menu n Return
wait_for 10 border_is csd || fail "XWayland: \"&No Title\" after the drag left $(nubo_node)"
[ "$(x_window_place)" != "$DRAGGED" ] || fail "XWayland: sway did not centre the window anew, so the case shows nothing"
x_menu x
wait_for 10 nubo_ended || fail "XWayland: Exit did not end the program"
wait "$NUBO_PID" || fail "XWayland: Exit after the drag ended with $?"
[ "$(saved_place)" = "$DRAGGED" ] || fail "XWayland: after a drag to $DRAGGED and sway's centring Exit saved $(saved_place)"
pass "XWayland: the user's drag from $PLACED to $DRAGGED is saved, sway's centring afterwards is not"

# --- As a Wayland client ---------------------------------------------------------------------
without_display=()
for variable in "${SESSION_ENV[@]}"; do [[ $variable == DISPLAY=* ]] || without_display+=("$variable"); done
SESSION_ENV=("${without_display[@]}")
start_session_nubo
grep -q 'no XWayland' "$T/nubo.out" || fail "Wayland: no word of what cannot work there: $(cat "$T/nubo.out")"
wait_for 10 shows_readouts || fail "Wayland: the window shows no read-outs"
placed_by_sway Wayland
pass "Wayland: the window shows, placed by sway"

# wayland_keys CHECK KEYS...: types the keys with one keyboard (wtype's own, made for the
# run), again until CHECK holds: keys that come before the program has bound the new
# keyboard reach no window, as the first keys of a keyboard just plugged in may not.
wayland_keys() {
  local check=$1 deadline=$((SECONDS + 15)); shift
  until "$check"; do
    [ $SECONDS -lt $deadline ] || return 1
    in_session wtype -s 300 "$@"
    wait_for 2 "$check" && return 0
  done
}
title_hidden() { border_is csd; }
title_shown() { border_is normal; }
wayland_keys title_hidden -k space -s 300 n -k Return || fail "Wayland: \"&No Title\" left $(nubo_node)"
wayland_keys title_shown -k space -s 300 n -k Return || fail "Wayland: the title did not come back: $(nubo_node)"
pass "Wayland: the menu opens from the keyboard, and \"&No Title\" hides and shows the title"

wayland_keys nubo_ended -k space -s 300 x || fail "Wayland: Exit did not end the program"
expect_exit_keeps_place Wayland
pass "Wayland: Exit keeps Left/Top 300 200, which a Wayland client cannot learn nor set"
