#!/usr/bin/env bash
# The program against buses that misbehave: a system bus daemon stopped (as a hung one
# would be) holds up neither the window nor the power switches, a flood of UPower change
# signals leaves the window responsive and costs no bus calls, and with the session bus
# stopped as well the window still comes within a second.
source "$(dirname "$0")/lib.sh"

start_display
start_session_bus
SESSION_BUS_PID=${NUBO_PIDS[-1]}
start_system_bus
start_upower_mock true
set_display_device 55.0 0 2
start_logind_mock
make_program_dir

millis() { date +%s%3N; }
# The main window, by its caption (with a tray host, the icon is a window of the program too).
visible_window() { xdotool search --onlyvisible --pid "$NUBO_PID" --name '^Battery$' 2>/dev/null | head -n 1 || true; }

# --- The window with the bus daemon stopped --------------------------------------------
kill -STOP "$SYSTEM_BUS_PID"
start=$(millis)
start_nubo
until [ -n "$(visible_window)" ]; do
  [ $(($(millis) - start)) -lt 5000 ] || fail "no window within 5 s with the bus daemon stopped"
  sleep 0.02
done
shown=$(($(millis) - start))
[ "$shown" -le 1000 ] || fail "the window took $shown ms with the bus daemon stopped"
WID=$(visible_window)
reference --columns 4 --caption "0:00" --out "$T/time0.png"
reference --columns 4 --caption "  0X" --out "$T/percent0.png"
shows_failed_query() { region_matches "$WID" 0 22 "$T/time0.png" && region_matches "$WID" 36 22 "$T/percent0.png"; }
wait_for 5 shows_failed_query || { xwd -id "$WID" -silent | convert xwd:- "$T/failed-query.png";
  fail "with the bus stopped the read-outs do not show the failed query (0:00, 0X); see $T/failed-query.png"; }
pass "window in $shown ms with the bus daemon stopped, showing the failed query"

kill -CONT "$SYSTEM_BUS_PID"
reference --columns 4 --caption " 55X" --out "$T/percent55.png"
wait_for 10 region_matches "$WID" 36 22 "$T/percent55.png" || fail "UPower's 55 % did not show after the daemon went on"
pass "UPower's reading shows once the daemon goes on"

# --- The switches with the bus daemon stopped ------------------------------------------
for switch in /n /u; do
  kill -STOP "$SYSTEM_BUS_PID"
  start=$(millis)
  RC=0; timeout 20 "$NUBO" "$switch" >"$T/switch.out" 2>"$T/switch.err" || RC=$?
  took=$(($(millis) - start))
  kill -CONT "$SYSTEM_BUS_PID"
  [ "$RC" = 1 ] || fail "nubo $switch with the bus stopped exited with $RC after $took ms"
  [ "$took" -le 6000 ] || fail "nubo $switch with the bus stopped took $took ms"
  grep -q "no answer from the system bus within 1 s" "$T/switch.err" \
    || fail "nubo $switch said: $(cat "$T/switch.err")"
  pass "nubo $switch gives up in $took ms with the bus daemon stopped: $(cat "$T/switch.err")"
done

# --- A burst of 10 000 change signals ---------------------------------------------------
gdbus call --system --dest org.freedesktop.UPower --object-path "$MOCK_BATTERY" \
  --method org.freedesktop.DBus.Mock.AddMethod org.nubo.Test Burst i '' \
  "for i in range(args[0]):
    self.UpdateProperties('org.freedesktop.UPower.Device', {
        'EnergyRate': dbus.Double(10.0 + i * 0.001), 'Percentage': dbus.Double(80.0 - i * 0.005)})
" >/dev/null
dbus-monitor --address "$DBUS_SYSTEM_BUS_ADDRESS" \
  "type='method_call',destination='org.freedesktop.UPower',interface='org.freedesktop.DBus.Properties'" \
  >"$T/calls.log" 2>&1 &
NUBO_PIDS+=($!)
wait_for 5 grep -q "NameAcquired\|member=" "$T/calls.log" || true
gdbus call --system --dest org.freedesktop.UPower --object-path "$MOCK_BATTERY" \
  --method org.nubo.Test.Burst 10000 --timeout 60 >/dev/null || fail "the burst did not run"
start=$(millis)
update_display_device "{'Percentage': <23.0>}"
reference --columns 4 --caption " 23X" --out "$T/percent23.png"
until region_matches "$WID" 36 22 "$T/percent23.png"; do
  [ $(($(millis) - start)) -lt 5000 ] || fail "the read-out did not show 23 % within 5 s after the burst"
done
repainted=$(($(millis) - start))
[ "$repainted" -le 1000 ] || fail "the read-out took $repainted ms to follow a change after the burst"
kill -0 "$NUBO_PID" || fail "nubo ended during the burst"
calls=$(grep -c "member=Get" "$T/calls.log" || true)
[ "$calls" = 0 ] || fail "nubo made $calls property calls to UPower during the burst"
pass "after 10 000 change signals the read-out follows in $repainted ms; no calls to UPower"

# --- Both buses stopped ----------------------------------------------------------------
kill "$NUBO_PID"
wait "$NUBO_PID" 2>/dev/null || true
kill -STOP "$SESSION_BUS_PID" "$SYSTEM_BUS_PID"
start=$(millis)
start_nubo
until [ -n "$(visible_window)" ]; do
  [ $(($(millis) - start)) -lt 5000 ] || fail "no window within 5 s with both bus daemons stopped"
  sleep 0.02
done
shown=$(($(millis) - start))
kill -CONT "$SESSION_BUS_PID" "$SYSTEM_BUS_PID"
[ "$shown" -le 1000 ] || fail "the window took $shown ms with both bus daemons stopped"
grep -qx "nubo: no answer from the session bus within 250 ms; going on without it" "$T/nubo.out" \
  || fail "nubo did not say that it goes on without the session bus: $(cat "$T/nubo.out")"
pass "window in $shown ms with both bus daemons stopped"
