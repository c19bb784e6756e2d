#!/usr/bin/env bash
# The system commands of the real program under Xvfb, with logind and UPower mocks, started from a
# program directory whose name holds blanks, quotes and a dollar sign, in what looks like
# a Wayland session with XWayland: "Suspe&nd" and "Sh&ut Down Windows" ask first and only then call logind,
# "&Run..." and a user command run the user's command lines, "Edit &Configuration File..."
# hands the settings file as one argument to the desktop's opener, and nothing the
# program set for its own start reaches what it launches.
source "$(dirname "$0")/lib.sh"

start_display
start_system_bus
start_logind_mock
start_upower_mock true
set_display_device 55.0 0 2

PROGRAM_DIR="$T/my \"odd\" \$dir 'x'"
mkdir -p "$PROGRAM_DIR"
cp "$(dirname "$NUBO_BINARY")"/* "$PROGRAM_DIR"/
NUBO=$PROGRAM_DIR/nubo
printf '[NUBO]\r\nSound=0\r\nUserOption05=Touch it\r\nUserCommand05=touch "%s/user ran"\r\n' "$T" >"$PROGRAM_DIR/NUBO.INI"

# A stand-in for the desktop's opener that records its arguments, one per line, and its
# environment.
mkdir -p "$T/bin"
cat >"$T/bin/xdg-open" <<EOF
#!/bin/sh
env >"$T/opener.env"
printf '%s\n' "\$#" "\$@" >"$T/opener.args.tmp" && mv "$T/opener.args.tmp" "$T/opener.args"
EOF
chmod +x "$T/bin/xdg-open"

PATH="$T/bin:$PATH" WAYLAND_DISPLAY=wayland-nubo-none XDG_SESSION_TYPE=wayland start_nubo
# The caption comes with the first battery update, the last step of the start.
wait_for 15 xdotool search --onlyvisible --pid "$NUBO_PID" --name '^Battery$' || fail "no window on the X display"
grep -q XWayland "$T/nubo.out" && fail "a Wayland notice although DISPLAY is set: $(cat "$T/nubo.out")"
pass "in a Wayland session with DISPLAY set the program runs on X11 without a word"

# answer_box TITLE KEY: waits for the box with that title and presses KEY in it.
answer_box() {
  local box
  box=$(find_window 10 --all --onlyvisible --pid "$NUBO_PID" --name "^$1\$") || fail "no box titled '$1'"
  xdotool windowfocus --sync "$box"
  sleep 0.2  # the box takes keys once Qt has seen the focus arrive
  xdotool key "$2"
  wait_for 10 bash -c "! xwininfo -id $box | grep -q IsViewable" || fail "box '$1' stayed open"
}

suspend_calls() { logind_calls | grep -o "'Suspend', \[<true>\]" | wc -l; }

# "Suspe&nd" shares its letter with "&No Title": the second n reaches it.
open_menu n n Return
answer_box "Nubo! Suspend" Escape
[ "$(suspend_calls)" = 0 ] || fail "a cancelled suspend called logind: $(logind_calls)"

# The confirmed one is the only call: a call from the cancelled box, however late, makes two.
open_menu n n Return
answer_box "Nubo! Suspend" Return
suspend_called() { [ "$(suspend_calls)" -ge 1 ]; }
wait_for 10 suspend_called || fail "a confirmed suspend did not call Suspend(true): $(logind_calls)"
[ "$(suspend_calls)" = 1 ] || fail "a cancelled suspend called logind: $(logind_calls)"
pass "Suspend cancelled asks logind for nothing; confirmed, it calls logind's Suspend, interactive"

open_menu u
answer_box "Nubo! Exit Windows" Return
wait_for 10 bash -c "$(declare -f logind_calls); logind_calls | grep -q \"'PowerOff', \[<true>\]\"" \
  || fail "a confirmed shut-down did not call PowerOff(true): $(logind_calls)"
pass "Shut Down Windows confirmed calls logind's PowerOff, interactive"

open_menu r
PROMPT=$(find_window 10 --all --onlyvisible --pid "$NUBO_PID" --name '^Nubo to Run!$') || fail "no Run prompt"
xdotool windowfocus --sync "$PROMPT"
sleep 0.2
xdotool type "touch '$T/run ran'"
xdotool key Return
wait_for 10 test -e "$T/run ran" || fail "Run did not create the file"
pass "Run starts the typed command line"

# "Other& Bits" is the last submenu: Exit is the bottom item, Other Bits above it. Its
# first item, selected as it opens, is the one user command shown.
open_menu Up Up Right Return
wait_for 10 test -e "$T/user ran" || fail "user command 5 did not run"
pass "a user command runs from a program directory named with blanks, quotes and \$"

open_menu Up Up Right c
wait_for 10 test -s "$T/opener.args" || fail "Edit Configuration File started no opener"
mapfile -t ARGS <"$T/opener.args"
[ "${ARGS[0]}" = 1 ] || fail "the opener got ${ARGS[0]} arguments: ${ARGS[*]}"
[ "${ARGS[1]}" = "$PROGRAM_DIR/NUBO.INI" ] || fail "the opener got '${ARGS[1]}', not the settings file"
pass "Edit Configuration File hands the settings file as one argument"

if grep -E '^(QT_QPA_PLATFORM|QT_XCB_NO_MITSHM)=' "$T/opener.env"; then
  fail "a launched program inherited a variable the program set for itself"
fi
pass "launched programs inherit neither QT_QPA_PLATFORM nor QT_XCB_NO_MITSHM"

open_menu x
status=0; wait "$NUBO_PID" || status=$?
[ "$status" = 0 ] || fail "Exit ended with code $status"
grep -q "^Last Run=touch '$T/run ran'" "$PROGRAM_DIR/NUBO.INI" || fail "Exit did not save Last Run"
pass "Exit saves the last Run command"
