#!/usr/bin/env bash
# The power switches: /N and /U (either case) as the first argument ask logind to suspend
# or power off and end the program with exit code 1 before any window or tray icon;
# anything else starts the program normally.
source "$(dirname "$0")/lib.sh"

start_display
start_tray
start_system_bus
start_logind_mock
LOGIND_PID=${NUBO_PIDS[-1]}
make_program_dir

clear_calls() {
  gdbus call --system --dest org.freedesktop.login1 --object-path /org/freedesktop/login1 \
    --method org.freedesktop.DBus.Mock.ClearCalls >/dev/null
}

# run_switch ARG...: runs nubo to its end, watching that it never maps a window; sets RC.
run_switch() {
  "$NUBO" "$@" >"$T/switch.out" 2>&1 &
  local pid=$! deadline=$((SECONDS + 10))
  while kill -0 "$pid" 2>/dev/null; do
    if xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; then
      kill "$pid"; fail "nubo $* showed a window"
    fi
    [ $SECONDS -lt $deadline ] || { kill "$pid"; fail "nubo $* did not end within 10 s"; }
    sleep 0.02
  done
  RC=0; wait "$pid" || RC=$?
}

for pair in "/n Suspend" "/N Suspend" "/u PowerOff" "/U PowerOff"; do
  set -- $pair
  clear_calls
  run_switch "$1"
  [ "$RC" = 1 ] || fail "nubo $1 exited with $RC, not 1"
  calls=$(logind_calls)
  echo "$calls" | grep -q "'$2', \[<false>\]" || fail "nubo $1: logind did not record $2(false): $calls"
  [ "$(echo "$calls" | grep -o "'[A-Za-z]*', \[" | wc -l)" = 1 ] || fail "nubo $1: more than one request: $calls"
  pass "nubo $1 requests $2(false) and exits 1 without a window"
done

# Not switches: the program starts normally and asks logind for nothing.
for args in "/Nx" "-n" "/N " "/u/" "x|/U" "|/U"; do
  IFS='|' read -r -a argv <<<"$args"
  [ "$args" = "|/U" ] && argv=("" "/U")
  clear_calls
  start_nubo "${argv[@]}"
  wait_for 15 xdotool search --onlyvisible --pid "$NUBO_PID" || fail "nubo '${argv[*]}' did not start normally"
  kill -0 "$NUBO_PID" || fail "nubo '${argv[*]}' ended"
  calls=$(logind_calls)
  [ "$calls" = "(@a(tsav) [],)" ] || fail "nubo '${argv[*]}' asked logind: $calls"
  kill "$NUBO_PID"; wait "$NUBO_PID" 2>/dev/null || true
  pass "nubo '${argv[*]}' starts normally"
done

# No display: a normal start says so in one line and exits 2; the switches still work.
RC=0; env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$NUBO" >"$T/nodisplay.out" 2>&1 || RC=$?
[ "$RC" = 2 ] || fail "without a display nubo exited with $RC, not 2"
[ "$(wc -l <"$T/nodisplay.out")" = 1 ] && grep -q "cannot open display" "$T/nodisplay.out" \
  || fail "without a display nubo printed: $(cat "$T/nodisplay.out")"
pass "without a display: one line and exit code 2"

clear_calls
RC=0; env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$NUBO" /n >/dev/null 2>&1 || RC=$?
[ "$RC" = 1 ] || fail "nubo /n without a display exited with $RC"
logind_calls | grep -q "'Suspend', \[<false>\]" || fail "nubo /n without a display did not ask logind"
pass "nubo /n works without a display"

# logind gone from the bus: the switch still ends at once with exit code 1.
kill "$LOGIND_PID"
wait_for 10 bash -c '! gdbus call --system --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.NameHasOwner org.freedesktop.login1 | grep -q true' || fail "logind mock did not stop"
start=$SECONDS
run_switch /n
[ "$RC" = 1 ] || fail "nubo /n without logind exited with $RC"
[ $((SECONDS - start)) -le 3 ] || fail "nubo /n without logind took $((SECONDS - start)) s"
grep -qxF "nubo: cannot suspend: logind is not on the system bus" "$T/switch.out" \
  || fail "nubo /n without logind said: $(cat "$T/switch.out")"
pass "nubo /n without logind exits 1 promptly and says so"

# No system bus at all.
RC=0; DBUS_SYSTEM_BUS_ADDRESS=unix:path=$T/no-such-bus timeout 10 "$NUBO" /u >"$T/nobus.out" 2>&1 || RC=$?
[ "$RC" = 1 ] || fail "nubo /u without a system bus exited with $RC"
grep -qxF "nubo: cannot power off: no system bus" "$T/nobus.out" \
  || fail "nubo /u without a system bus said: $(cat "$T/nobus.out")"
pass "nubo /u without a system bus exits 1 and says so"
