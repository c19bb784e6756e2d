#!/usr/bin/env bash
# The time services of the real program, its wall clock moved by libfaketime, its sounds
# recorded by a real sound server whose sink has the sound files' own format (16 kHz mono
# s16le), so each play arrives in the recording sample for sample: an alarm rings
# "ALARM.WAV" five times, shows its box and is switched off in NUBO.INI; "Chimer" 2 plays
# "Cuckoo.wav" three times at 15:00; the key T at 09:30 speaks exactly the segments 28, 27,
# 9, 30, 25; without a sound server the error box appears and the clock ticks on.
source "$(dirname "$0")/lib.sh"

need_faketime

start_display
start_system_bus
start_upower_mock true
set_display_device 55.0 0 2
start_sound_server 16000 1

# scenario NAME: a fresh program directory whose NUBO.INI starts with the lines on stdin
# (beeps off, so that only the sounds under test reach the recording).
scenario() {
  PROGRAM_DIR=$T/$1
  mkdir -p "$PROGRAM_DIR"
  cp "$(dirname "$NUBO_BINARY")"/* "$PROGRAM_DIR"/
  NUBO=$PROGRAM_DIR/nubo
  { printf '[NUBO]\nSound=0\n'; cat; } >"$PROGRAM_DIR/NUBO.INI"
  RECORDED_FROM=$(stat -c %s "$T/played.raw")
}

# start_at "YYYY-MM-DD HH:MM:SS": the program with its wall clock starting at that moment.
start_at() {
  FAKETIME="@$1" with_moved_clock "$NUBO" >"$T/nubo.out" 2>&1 &
  NUBO_PID=$!
  NUBO_PIDS+=($NUBO_PID)
  wait_for 15 main_window || fail "no window"
}

stop_nubo() {
  kill "$NUBO_PID"
  wait "$NUBO_PID" 2>/dev/null || true
}

# A box of the program: a window whose title is the application title, the time of the
# last tick.
box_shown() { xdotool search --all --onlyvisible --pid "$NUBO_PID" --name '^[0-9]+:[0-9]{2}:[0-9]{2}' >/dev/null; }

# plays FILE [BEFORE]: how many times the whole of FILE lies in the recording since the scenario
# began (only those that begin before the recording's byte BEFORE).
plays() {
  python3 - "$T/played.raw" "$RECORDED_FROM" "$PROGRAM_DIR/$1" "${2:-}" <<'PY'
import subprocess, sys
start = int(sys.argv[2])
recording = open(sys.argv[1], 'rb').read()[start:]
sound = subprocess.run(['sox', sys.argv[3], '-t', 'raw', '-'], capture_output=True, check=True).stdout
before = int(sys.argv[4]) - start if sys.argv[4] else len(recording)
count, at = 0, recording.find(sound)
while 0 <= at < before:
    count, at = count + 1, recording.find(sound, at + len(sound))
print(count)
PY
}

# plays_then_silence FILE COUNT: FILE lies COUNT times in the recording, and the recording
# runs on past the last of them for one more play's length, so another play would show.
plays_then_silence() {
  python3 - "$T/played.raw" "$RECORDED_FROM" "$PROGRAM_DIR/$1" "$2" <<'PY'
import subprocess, sys
recording = open(sys.argv[1], 'rb').read()[int(sys.argv[2]):]
sound = subprocess.run(['sox', sys.argv[3], '-t', 'raw', '-'], capture_output=True, check=True).stdout
last = recording.rfind(sound)
sys.exit(0 if recording.count(sound) == int(sys.argv[4]) and len(recording) - last - len(sound) >= len(sound) else 1)
PY
}

# spoken_exactly SEGMENT_RANGES...: the recording since the scenario began holds these
# ranges of voice.wav ("FROM:TO" in ms) back to back, and nothing else but silence, also in
# the half second it recorded past them.
spoken_exactly() {
  python3 - "$T/played.raw" "$RECORDED_FROM" "$PROGRAM_DIR/voice.wav" "$@" <<'PY'
import subprocess, sys
recording = open(sys.argv[1], 'rb').read()[int(sys.argv[2]):]
voice = subprocess.run(['sox', sys.argv[3], '-t', 'raw', '-'], capture_output=True, check=True).stdout
expected = b''.join(voice[int(f) * 32:int(t) * 32] for f, t in (r.split(':') for r in sys.argv[4:]))
at = recording.find(expected)
rest = recording[:at] + recording[at + len(expected):] if at >= 0 else b''
flushed = len(recording) - at - len(expected) >= 16000
sys.exit(0 if at >= 0 and flushed and recording.count(expected) == 1 and rest.count(0) == len(rest) else 1)
PY
}

# --- An alarm a few seconds ahead ----------------------------------------------------------
scenario alarm <<'INI'
Alarm-1 ON=1
Alarm-1 Daily=0
Alarm-1 Time=2026-12-22 14:59:53
Alarm-1 Message=Stand up
INI
start_at "2026-12-22 14:59:50"
wait_for 15 box_shown || fail "the alarm's box did not appear"
recorded_at_box=$(stat -c %s "$T/played.raw")
grep -qx 'Alarm-1 ON=0' "$PROGRAM_DIR/NUBO.INI" || fail "NUBO.INI does not show the alarm switched off"
# The last play may still be on its way into the recording when the box shows.
wait_for 15 plays_then_silence ALARM.WAV 5 || fail "ALARM.WAV played $(plays ALARM.WAV) times, expected 5"
[ "$(plays ALARM.WAV "$recorded_at_box")" = 5 ] \
  || fail "ALARM.WAV began $(plays ALARM.WAV "$recorded_at_box") times before the box, expected 5"
stop_nubo
pass "an alarm rings ALARM.WAV five times, then shows its box, switched off in NUBO.INI"

# --- The hourly chime --------------------------------------------------------------------
scenario chime <<'INI'
Chimer=2
INI
start_at "2026-12-22 14:59:57"
wait_for 15 plays_then_silence Cuckoo.wav 3 || fail "Cuckoo.wav played $(plays Cuckoo.wav) times at 15:00, expected 3"
stop_nubo
pass "Chimer 2 plays Cuckoo.wav three times at 15:00"

# --- The talking clock ---------------------------------------------------------------------
scenario talk </dev/null
start_at "2026-12-22 09:30:10"
WID=$(await 10 main_window) || fail "no main window"
xdotool windowfocus --sync "$WID"
xdotool key --window "$WID" t
wait_for 15 spoken_exactly 16045:16559 14768:15574 3322:3720 9799:10175 13576:14261 \
  || fail "the key T at 09:30 did not speak exactly the segments 28, 27, 9, 30, 25"
stop_nubo
pass "the key T at 09:30 speaks exactly the segments 28, 27, 9, 30, 25"

# --- No sound server -------------------------------------------------------------------------
scenario silent <<'INI'
Chimer=1
INI
PULSE_SERVER=unix:$T/no-server start_at "2026-12-22 14:59:58"
wait_for 15 box_shown || fail "no error box without a sound server"
clock_picture() { xwd -id "$WID" -silent | convert xwd:- -crop 72x20+0+0 +repage rgb:- | md5sum; }
# The main window: the program's window that is not the box, which is titled with a time.
window_beside_box() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$NUBO_PID" --class '^nubo$' 2>/dev/null); do
    [[ "$(xdotool getwindowname "$w" 2>/dev/null)" =~ ^[0-9]+:[0-9]{2}: ]] || { echo "$w"; return 0; }
  done
  return 1
}
WID=$(await 10 window_beside_box) || fail "no main window beside the box"
xdotool windowmove --sync "$WID" 600 400   # out from under the box at the top of the screen
# The moved window repaints first: take the clock once it shows its lit segments.
clock_drawn() { xwd -id "$WID" -silent | convert xwd:- -crop 72x20+0+0 +repage -format '%[fx:maxima.g]' info: | grep -qv '^0$'; }
wait_for 10 clock_drawn || fail "the clock is not drawn"
first=$(clock_picture)
clock_changed() { [ "$(clock_picture)" != "$first" ]; }
wait_for 10 clock_changed || fail "the clock stopped behind the error box"
kill -0 "$NUBO_PID" || fail "the program ended"
pass "without a sound server the error box appears and the clock ticks on"
