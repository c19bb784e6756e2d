#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the real program as "Exit" does: the settings are saved,
# a changed option included, and the exit code is 0; a save that fails gives one line on
# standard error and exit code 1.
source "$(dirname "$0")/lib.sh"

start_laptop_desktop

# end_by SIGNAL: sends SIGNAL to the running program and sets STATUS to its exit code.
end_by() {
  kill -s "$1" "$NUBO_PID"
  local deadline=$((SECONDS + 10))
  while kill -0 "$NUBO_PID" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "nubo still runs 10 s after SIG$1"
    sleep 0.05
  done
  STATUS=0
  wait "$NUBO_PID" || STATUS=$?
}

start_and_wait() {
  start_nubo
  WID=$(find_window 15 --all --onlyvisible --pid "$NUBO_PID" --name '^Battery$') || fail "no window titled Battery"
}

printf '[NUBO]\nTop=200\nLeft=300\n' >"$PROGRAM_DIR/NUBO.INI"
start_and_wait
xdotool windowfocus --sync "$WID"
space_opens_menu --window "$WID" || fail "space did not open the menu"
xdotool key d c   # "&Display Options" -> "&Clock": the option changed since the last save
wait_for 10 menu_closed || fail "menu stayed open after a command"
end_by TERM
[ "$STATUS" = 0 ] || fail "SIGTERM ended nubo with $STATUS, expected 0"
grep -qx 'Clock=0' "$PROGRAM_DIR/NUBO.INI" || fail "the changed Clock option was not saved on SIGTERM"
grep -qx 'Top=200' "$PROGRAM_DIR/NUBO.INI" || fail "Top was not kept on SIGTERM"
pass "SIGTERM saves the changed option and exits 0"

for signal in INT HUP; do
  rm -f "$PROGRAM_DIR/NUBO.INI"
  start_and_wait
  end_by "$signal"
  [ "$STATUS" = 0 ] || fail "SIG$signal ended nubo with $STATUS, expected 0"
  grep -qx 'Left=396' "$PROGRAM_DIR/NUBO.INI" || fail "no settings saved on SIG$signal"
  pass "SIG$signal saves and exits 0"
done

chmod 444 "$PROGRAM_DIR/NUBO.INI"
before=$(md5sum <"$PROGRAM_DIR/NUBO.INI")
start_and_wait
end_by TERM
[ "$STATUS" = 1 ] || fail "a failed save on SIGTERM gave exit code $STATUS, expected 1"
[ "$(md5sum <"$PROGRAM_DIR/NUBO.INI")" = "$before" ] || fail "the read-only NUBO.INI was changed"
grep -qx "nubo: Unable to write to $PROGRAM_DIR/NUBO.INI" "$T/nubo.out" || fail "no line on standard error: $(cat "$T/nubo.out")"
pass "a save that fails on SIGTERM says so on standard error and exits 1"
