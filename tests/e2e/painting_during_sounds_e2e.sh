#!/usr/bin/env bash
# The window of the real program while it plays a sound through a real sound server, its
# wall clock moved by libfaketime: while an alarm rings ALARM.WAV five times the clock
# read-out shows each new second and a part of the window that is uncovered is drawn
# again, and the alarm's box still comes after the sound. While "NEEDED.WAV" greets the
# return of mains power, the window widened for the plug shows it. With the sound server
# stopped (SIGSTOP) during the talking clock, the clock goes on, the error is shown once
# the player gives up, and the space bar's menu opens.
source "$(dirname "$0")/lib.sh"

FAKETIME_LIB=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
[ -r "$FAKETIME_LIB" ] || fail "libfaketime is not installed (package faketime)"

start_display
start_system_bus
start_upower_mock true
set_display_device 55.0 0 2
start_sound_server 16000 1
SOUND_SERVER_PID=${NUBO_PIDS[-1]}

# scenario NAME: a fresh program directory whose NUBO.INI starts with the lines on stdin.
scenario() {
  PROGRAM_DIR=$T/$1
  mkdir -p "$PROGRAM_DIR"
  cp "$(dirname "$NUBO_BINARY")"/* "$PROGRAM_DIR"/
  { printf '[NUBO]\nSound=%s\nLeft=300\nTop=200\n' "${SOUND:-0}"; cat; } >"$PROGRAM_DIR/NUBO.INI"
}
start_at() {
  LD_PRELOAD=$FAKETIME_LIB FAKETIME="@$1" FAKETIME_DONT_FAKE_MONOTONIC=1 "$PROGRAM_DIR/nubo" >"$T/nubo.out" 2>&1 &
  NUBO_PID=$!
  NUBO_PIDS+=($NUBO_PID)
  WID=$(await 15 main_window) || fail "no window"
}
stop_nubo() {
  kill "$NUBO_PID"
  wait "$NUBO_PID" 2>/dev/null || true
}

# A message box of the program.
box() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$NUBO_PID" --class '^nubo$' 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG && { echo "$w"; return 0; }
  done
  return 1
}
box_shown() { box >/dev/null; }
# A stream plays on the sound server.
sound_playing() { [ -n "$(pactl list short sink-inputs 2>/dev/null)" ]; }
# crop GEOMETRY: a digest of that part of the main window as the screen shows it.
crop() { xwd -id "$WID" -silent | convert xwd:- -crop "$1" +repage rgb:- | md5sum | cut -c1-32; }
clock_picture() { crop 72x20+0+0; }
# The window below the clock: the battery read-outs, which a sound leaves as they are.
lower_picture() { crop 72x20+0+20; }
clock_drawn() { xwd -id "$WID" -silent | convert xwd:- -crop 72x20+0+0 +repage -format '%[fx:maxima.g]' info: | grep -qv '^0$'; }

# --- An alarm five times -------------------------------------------------------------------
scenario alarm <<'INI'
Alarm-1 ON=1
Alarm-1 Daily=0
Alarm-1 Time=2026-12-22 14:59:55
Alarm-1 Message=Stand up
INI
start_at "2026-12-22 14:59:50"
wait_for 10 clock_drawn || fail "the clock is not drawn"
lower=$(lower_picture)
wait_for 15 sound_playing || fail "the alarm's sound did not start"
box_shown && fail "the box came before the sound ended"

# Cover the window and uncover it while the sound plays: the window is drawn again.
read -r x y _ < <(window_geometry "$WID")
xlogo -geometry 200x100+$((x - 20))+$((y - 20)) >"$T/xlogo.log" 2>&1 &
COVER_PID=$!
NUBO_PIDS+=($COVER_PID)
covered() { [ "$(lower_picture)" != "$lower" ]; }
wait_for 5 covered || fail "the cover did not cover the window"
kill "$COVER_PID"
wait "$COVER_PID" 2>/dev/null || true
uncovered_at=$(now_us)
restored() { [ "$(lower_picture)" = "$lower" ]; }
wait_for 2 restored || fail "the uncovered window was not drawn again during the sound"
restored_in_ms=$((($(now_us) - uncovered_at) / 1000))
sound_playing || fail "the sound ended before the window was drawn again: the test proves nothing"
pass "a window uncovered during the sound is drawn again (in ${restored_in_ms} ms)"

# The clock during the rest of the sound: each picture and when it first showed.
pictures=() changed_at=()
while sound_playing && ! box_shown; do
  picture=$(clock_picture)
  if [ ${#pictures[@]} -eq 0 ] || [ "$picture" != "${pictures[-1]}" ]; then
    pictures+=("$picture")
    changed_at+=("$(now_us)")
  fi
  sleep 0.05
done
[ ${#pictures[@]} -ge 3 ] || fail "the clock showed ${#pictures[@]} pictures during the sound, expected one a second"
longest=0
for ((i = 1; i < ${#changed_at[@]}; i++)); do
  gap=$(((changed_at[i] - changed_at[i - 1]) / 1000))
  [ $gap -le $longest ] || longest=$gap
done
[ $longest -le 1500 ] || fail "the clock stood still for $longest ms during the sound"
pass "the clock read-out changed ${#pictures[@]} times during the sound, at most $longest ms apart"

wait_for 10 box_shown || fail "the alarm's box did not appear"
pactl list short sink-inputs | grep -q . && fail "the box came while the sound still played"
grep -qx 'Alarm-1 ON=0' "$PROGRAM_DIR/NUBO.INI" || fail "NUBO.INI does not show the alarm switched off"
pass "the alarm's box comes after the sound"
stop_nubo

# --- The return of mains power ---------------------------------------------------------------
# A "NEEDED.WAV" of three seconds, so that the window can be read while it plays.
SOUND=1 scenario mains </dev/null
sox -n -r 16000 -c 1 -b 16 "$PROGRAM_DIR/NEEDED.WAV" synth 3 sine 440
start_at "2026-12-22 10:00:00"
wait_for 10 clock_drawn || fail "the clock is not drawn"
narrow=$(window_geometry "$WID" | cut -d' ' -f3)
set_on_battery false
wide() { [ "$(window_geometry "$WID" | cut -d' ' -f3)" -gt "$narrow" ]; }
wait_for 10 wide || fail "the window did not widen on mains"
wait_for 10 sound_playing || fail "NEEDED.WAV did not play"
width=$(($(window_geometry "$WID" | cut -d' ' -f3) - narrow))
widened_part() { crop "${width}x40+$narrow+0"; }
# The last picture of the widened part read while the sound still played.
during=
while sound_playing; do
  picture=$(widened_part)
  sound_playing && during=$picture
  sleep 0.2
done
[ -n "$during" ] || fail "NEEDED.WAV ended before the window was read: the test proves nothing"
drawn_after() { [ "$(widened_part)" = "$during" ]; }
wait_for 3 drawn_after || fail "the widened part of the window was not drawn while NEEDED.WAV played"
pass "the window widened for the plug shows it while NEEDED.WAV plays"
stop_nubo
set_on_battery true

# --- A sound server that stops answering during the talking clock --------------------------
scenario stopped </dev/null
start_at "2026-12-22 09:30:10"
wait_for 10 clock_drawn || fail "the clock is not drawn"
xdotool windowfocus --sync "$WID"
xdotool key --window "$WID" t
wait_for 10 sound_playing || fail "the talking clock did not start"
kill -STOP "$SOUND_SERVER_PID"
stopped_at=$(now_us)
first=$(clock_picture)
clock_moved() { [ "$(clock_picture)" != "$first" ]; }
wait_for 2 clock_moved || fail "the clock stood still while the sound server was stopped"
pass "the clock goes on while the sound server does not answer"
error=$(await 10 box) || fail "no error box after the sound server stopped answering"
waited_ms=$((($(now_us) - stopped_at) / 1000))
[ $waited_ms -ge 1500 ] || fail "the error came after $waited_ms ms, before the player's bound"
pass "the player gives up after $waited_ms ms and the error is shown"
xdotool windowfocus --sync "$error" key Return
closed() { ! box_shown; }
wait_for 5 closed || fail "the error box did not close"
space_opens_menu --window "$WID" || fail "the space bar opened no menu after the error"
kill -CONT "$SOUND_SERVER_PID"
pass "the space bar's menu opens while the sound server is still stopped"
stop_nubo
