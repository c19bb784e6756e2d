#!/usr/bin/env bash
# The system commands of the real program under Xvfb, with logind and UPower mocks, started from a
# program directory whose name holds blanks, quotes and a dollar sign, in what looks like
# a Wayland session with XWayland: "Suspe&nd" and "Sh&ut Down Windows" ask first and only then call logind,
# "&Run..." and a user command run the user's command lines, "Edit &Configuration File..."
# hands the settings file as one argument to the desktop's opener (and without an opener
# shows a box that says so), and nothing the program set for its own start reaches what it
# launches. A one-word command is the
# program on PATH, not the file of that name where Nubo was started; a command of more
# than 1023 characters runs whole; and texts that long, one of 1 MB among them, come
# through the save of an alarm and of Exit as they were.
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
# The long texts: a command whose redirection comes first, so that a cut one still
# leaves its output, shorter; a picture directory whose final "/" is its 1 106th
# character; an alarm, long past, whose message is 1 MB.
LONG_COMMAND=">\"$T/long ran\" printf %s $(printf 'c%.0s' $(seq 1100))"
LONG_TEXTS=(
  "WallPaper Directory=/home/me/$(printf 'd%.0s' $(seq 1096))/"
  "Performance Key=KERNEL\\$(printf 'k%.0s' $(seq 1500))"
  "Alarm-1 Message=$(head -c 1048576 /dev/zero | tr '\0' w)"
  "Alarm-2 Message=$(printf 'a%.0s' $(seq 2000))"
)
{
  printf '[NUBO]\r\nSound=0\r\n'
  printf 'UserOption01=Xterm\r\nUserCommand01=xterm\r\nUserOption02=Long\r\nUserCommand02=%s\r\n' "$LONG_COMMAND"
  printf 'UserOption03=Dash\r\nUserCommand03=-nubo-mark\r\n'
  printf 'UserOption05=Touch it\r\nUserCommand05=touch "%s/user ran"\r\n' "$T"
  printf 'Alarm-1 ON=1\r\nAlarm-1 Time=2001-01-01 08:00:00\r\n'
  printf '%s\r\n' "${LONG_TEXTS[@]}"
} >"$PROGRAM_DIR/NUBO.INI"
# long_texts_kept WHEN: every long text is a whole line of the saved file. (Each goes to
# grep in a file: an argument of 1 MB is more than exec takes.)
long_texts_kept() {
  local text
  tr -d '\r' <"$PROGRAM_DIR/NUBO.INI" >"$T/saved.ini"
  for text in "${LONG_TEXTS[@]}"; do
    printf '%s\n' "$text" >"$T/wanted.line"
    grep -qxF -f "$T/wanted.line" "$T/saved.ini" || fail "$1 cut '${text:0:30}...'"
  done
}

# A stand-in for the desktop's opener that records its arguments, one per line, and its
# environment.
mkdir -p "$T/bin"
cat >"$T/bin/xdg-open" <<EOF
#!/bin/sh
env >"$T/opener.env"
printf '%s\n' "\$#" "\$@" >"$T/opener.args.tmp" && mv "$T/opener.args.tmp" "$T/opener.args"
EOF
# An xterm on PATH and one in the folder the program is started from; a program whose
# name begins with "-".
mkdir -p "$T/work"
printf '#!/bin/sh\ntouch "%s/%s"\n' "$T" "PATH xterm ran" >"$T/bin/xterm"
printf '#!/bin/sh\ntouch "%s/%s"\n' "$T" "working directory xterm ran" >"$T/work/xterm"
printf '#!/bin/sh\ntouch "%s/%s"\n' "$T" "dash ran" >"$T/bin/-nubo-mark"
chmod +x "$T/bin/xdg-open" "$T/bin/xterm" "$T/work/xterm" "$T/bin/-nubo-mark"

cd "$T/work"
PATH="$T/bin:$PATH" WAYLAND_DISPLAY=wayland-nubo-none XDG_SESSION_TYPE=wayland start_nubo
cd - >/dev/null
# The caption comes with the first battery update, the last step of the start.
wait_for 15 xdotool search --onlyvisible --pid "$NUBO_PID" --name '^Battery$' || fail "no window on the X display"
grep -q XWayland "$T/nubo.out" && fail "a Wayland notice although DISPLAY is set: $(cat "$T/nubo.out")"
pass "in a Wayland session with DISPLAY set the program runs on X11 without a word"

# The alarm long past passes at the first tick, switched off and saved.
wait_for 10 grep -q $'^Alarm-1 ON=0\r$' "$PROGRAM_DIR/NUBO.INI" || fail "the alarm long past was not switched off and saved"
long_texts_kept "the save of the alarm"
pass "the save of an alarm keeps texts of 1 106, 1 507, 2 000 characters and 1 MB whole"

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
# first item, selected as it opens, is the first user command shown: 1, 2, 3, then 5.
open_menu Up Up Right Down Down Down Return
wait_for 10 test -e "$T/user ran" || fail "user command 5 did not run"
pass "a user command runs from a program directory named with blanks, quotes and \$"

open_menu Up Up Right Return
wait_for 10 test -e "$T/PATH xterm ran" || fail "the one-word command did not run the xterm on PATH"
[ -e "$T/working directory xterm ran" ] && fail "the one-word command ran the file of the working directory"
pass "a one-word command runs the program on PATH, not the file of the working directory"

open_menu Up Up Right Down Return
long_ran() { [ "$(stat -c %s "$T/long ran" 2>/dev/null)" = 1100 ]; }
wait_for 10 long_ran || fail "the command of ${#LONG_COMMAND} characters wrote $(stat -c %s "$T/long ran" 2>&1), not 1100"
pass "a user command of ${#LONG_COMMAND} characters runs whole"

open_menu Up Up Right Down Down Return
wait_for 10 test -e "$T/dash ran" || fail "the command beginning with - did not run"
pass "a user command beginning with - runs"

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

# Without the desktop's opener on PATH (this machine may have none at all): a box says what
# is missing, where there was only a line on standard error.
rm "$T/bin/xdg-open" "$T/opener.args"
message_box() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$NUBO_PID" 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG && { echo "$w"; return 0; }
  done
  return 1
}
if ! PATH="$T/bin:$PATH" command -v xdg-open >/dev/null; then
  open_menu Up Up Right c
  BOX=$(await 10 message_box) || fail "Edit Configuration File without xdg-open showed no box"
  xdotool windowfocus --sync "$BOX"
  sleep 0.2  # the box takes keys once Qt has seen the focus arrive
  xdotool key Return
  wait_for 10 bash -c "! xwininfo -id $BOX | grep -q IsViewable" || fail "the box about xdg-open stayed open"
  [ -e "$T/opener.args" ] && fail "an opener ran although none was on PATH"
  pass "without xdg-open, Edit Configuration File says so in a box"
else
  echo "skip: xdg-open is installed on this machine, so a start without it cannot be shown here"
fi

open_menu x
status=0; wait "$NUBO_PID" || status=$?
[ "$status" = 0 ] || fail "Exit ended with code $status"
grep -q "^Last Run=touch '$T/run ran'" "$PROGRAM_DIR/NUBO.INI" || fail "Exit did not save Last Run"
long_texts_kept "Exit"
pass "Exit saves the last Run command and keeps the long texts whole"
