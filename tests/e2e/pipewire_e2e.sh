#!/usr/bin/env bash
# The program's sounds through a real PipeWire (pipewire, wireplumber, pipewire-pulse on a
# runtime directory of the test's own, a null sink), recorded from the sink's monitor with
# parecord and measured from the samples: the beep at start; the three beeps before a suspend, each
# ending before the next begins, and logind asked once they have sounded; an alarm's five
# plays; and beeps that still sound after the sound server was restarted during a sound.
source "$(dirname "$0")/lib.sh"

for program in pipewire wireplumber pipewire-pulse parecord sox umockdev-wrapper; do
  command -v "$program" >/dev/null || fail "$program is not installed"
done
need_faketime

start_display
# wireplumber needs a session bus; the sound server is found through the runtime directory.
start_session_bus
unset PULSE_SERVER
export XDG_RUNTIME_DIR=$T/runtime XDG_CONFIG_HOME=$T/config XDG_STATE_HOME=$T/state
# The pulse directory is made here: pipewire-pulse fails when a client that looks for it
# (the test's pactl) makes it in the same instant.
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$XDG_RUNTIME_DIR/pulse"
mkdir -p "$XDG_CONFIG_HOME/pipewire/pipewire.conf.d"
cat >"$XDG_CONFIG_HOME/pipewire/pipewire.conf.d/capture.conf" <<'CONF'
context.objects = [
  { factory = adapter
    args = { factory.name = support.null-audio-sink node.name = "capture" media.class = Audio/Sink
             audio.position = [ FL FR ] audio.rate = 48000 } }
]
CONF

# The program reads no power supplies (an empty umockdev root) and finds no UPower, so no
# change of power comes to beep; logind answers the suspend.
start_system_bus
start_logind_mock
mkdir -p "$T/no-power-supplies"

SOUND_PIDS=()
RECORDING=0
start_sound_server_stack() {
  pipewire >>"$T/pipewire.log" 2>&1 &
  SOUND_PIDS=($!)
  wait_for 10 test -S "$XDG_RUNTIME_DIR/pipewire-0" || fail "pipewire did not start"
  wireplumber >>"$T/wireplumber.log" 2>&1 &
  SOUND_PIDS+=($!)
  pipewire-pulse >>"$T/pipewire-pulse.log" 2>&1 &
  SOUND_PIDS+=($!)
  NUBO_PIDS+=("${SOUND_PIDS[@]}")
  default_sink_ready() { pactl info | grep -q "^Default Sink: capture$"; }
  wait_for 10 default_sink_ready || fail "pipewire-pulse did not make the null sink its default"
  RECORDING=$((RECORDING + 1))
  parecord -d capture.monitor --raw --format=s16le --rate=48000 --channels=1 --latency-msec=10 \
    >"$T/recording-$RECORDING.raw" 2>>"$T/parecord.log" &
  SOUND_PIDS+=($!); NUBO_PIDS+=($!)
  # The recorder is there once its stream is.
  recording() { pactl list short source-outputs | grep -q .; }
  wait_for 10 recording || fail "parecord did not start"
}
stop_sound_server_stack() {
  local pid
  for pid in "${SOUND_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${SOUND_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
}
start_sound_server_stack

# sounds_in RECORDING [playing]: one line "START_S LENGTH_S" for each sound of the recording
# (48 kHz mono s16le) that has ended, and with "playing" for the one that has not too: samples
# above 0.5 % of full scale, apart from the next sound by 20 ms of silence at least, and
# followed by 50 ms of recording.
sounds_in() {
  python3 - "$1" "${2:-}" <<'PY'
import array, sys
samples = array.array('h')
data = open(sys.argv[1], 'rb').read()
samples.frombytes(data[:len(data) // 2 * 2])
rate, gap, threshold = 48000, 48000 // 50, 164
sounds, first, last = [], None, None
for i, value in enumerate(samples):
    if abs(value) < threshold:
        continue
    if first is not None and i - last > gap:
        sounds.append((first, last + 1))
        first = None
    if first is None:
        first = i
    last = i
if first is not None and (len(samples) - last > rate // 20 or sys.argv[2] == 'playing'):
    sounds.append((first, last + 1))
for begin, end in sounds:
    print(f'{begin / rate:.3f} {(end - begin) / rate:.3f}')
PY
}
sound_count_is() { [ "$(sounds_in "$1" | wc -l)" -ge "$2" ]; }

# scenario NAME: a fresh program directory whose NUBO.INI starts with the lines on stdin.
scenario() {
  PROGRAM_DIR=$T/$1
  mkdir -p "$PROGRAM_DIR"
  cp "$(dirname "$NUBO_BINARY")"/* "$PROGRAM_DIR"/
  NUBO=$PROGRAM_DIR/nubo
  { printf '[NUBO]\n'; cat; } >"$PROGRAM_DIR/NUBO.INI"
  FROM=$(stat -c %s "$T/recording-$RECORDING.raw")
}
# recorded_since_scenario FILE: what has been recorded since the scenario began.
recorded_since_scenario() { tail -c +"$((FROM + 1))" "$T/recording-$RECORDING.raw" >"$1"; }
# start_at ["YYYY-MM-DD HH:MM:SS"]: the program, its wall clock moved there when given.
start_at() {
  if [ -n "${1:-}" ]; then
    FAKETIME="@$1" UMOCKDEV_DIR=$T/no-power-supplies with_moved_clock umockdev-wrapper "$NUBO" >"$T/nubo.out" 2>&1 &
  else
    UMOCKDEV_DIR=$T/no-power-supplies umockdev-wrapper "$NUBO" >"$T/nubo.out" 2>&1 &
  fi
  NUBO_PID=$!
  NUBO_PIDS+=($NUBO_PID)
  WID=$(await 15 main_window) || fail "$PROGRAM_DIR: no window"
}
stop_nubo() {
  kill "$NUBO_PID"
  wait "$NUBO_PID" 2>/dev/null || true
}
# The desktop's bell as measured here: its fading end is below the threshold.
BELL_S=0.113

# --- The beep at start, the three beeps before a suspend -------------------------------
scenario beeps <<'INI'
Sound=1
INI
start_at
start_beep() { recorded_since_scenario "$T/start.raw"; sound_count_is "$T/start.raw" 1; }
wait_for 10 start_beep || fail "no beep at start"
read -r _ length < <(sounds_in "$T/start.raw" | head -n 1)
python3 -c "import sys; sys.exit(not abs($length - $BELL_S) < 0.05)" || fail "the start beep lasted $length s"
pass "the beep at start sounds, $length s long"

FROM=$(stat -c %s "$T/recording-$RECORDING.raw")
open_menu n n Return
BOX=$(find_window 10 --all --onlyvisible --pid "$NUBO_PID" --name '^Nubo! Suspend$') || fail "no suspend box"
box_open() { xwininfo -id "$BOX" 2>/dev/null | grep -q IsViewable; }
# The box takes keys once Qt has seen the focus arrive: Return until it closes.
deadline=$((SECONDS + 10))
while box_open; do
  [ $SECONDS -lt $deadline ] || fail "the suspend box took no Return"
  xdotool windowfocus --sync "$BOX" 2>/dev/null || true
  xdotool key Return
  wait_for 1 bash -c "! xwininfo -id $BOX 2>/dev/null | grep -q IsViewable" || true
done
suspended() { logind_calls | grep -q "'Suspend', \[<true>\]"; }
wait_for 10 suspended || fail "the confirmed suspend did not reach logind: $(logind_calls)"
# Three beeps, then the battery update's after the command.
warning() { recorded_since_scenario "$T/warning.raw"; sound_count_is "$T/warning.raw" 4; }
wait_for 10 warning || fail "not four beeps after the suspend: $(sounds_in "$T/warning.raw" | tr '\n' ',')"
mapfile -t heard < <(sounds_in "$T/warning.raw")
[ "${#heard[@]}" = 4 ] || fail "${#heard[@]} sounds after the suspend, not four: ${heard[*]}"
python3 - "${heard[@]}" <<'PY' || fail "the beeps before the suspend overlap: ${heard[*]}"
import sys
sounds = [tuple(map(float, s.split())) for s in sys.argv[1:]]
for i in range(1, len(sounds)):
    if sounds[i][0] < sounds[i - 1][0] + sounds[i - 1][1] + 0.02 or sounds[i][1] > 0.2:
        sys.exit(1)
PY
pass "three beeps before the suspend, each ended before the next began (start, length: ${heard[*]})"
stop_nubo

# --- An alarm rings five times -----------------------------------------------------------
# An alarm sound of 0.25 s with 0.1 s of silence after it: five plays are five sounds.
scenario alarm <<'INI'
Sound=0
Alarm-1 ON=1
Alarm-1 Daily=0
Alarm-1 Time=2026-12-22 14:59:53
Alarm-1 Message=Stand up
INI
sox -n -r 16000 -c 1 -b 16 "$PROGRAM_DIR/ALARM.WAV" synth 0.25 sine 440 vol 0.5 pad 0 0.1
start_at "2026-12-22 14:59:52"
box_shown() { xdotool search --all --onlyvisible --pid "$NUBO_PID" --name '^[0-9]+:[0-9]{2}:[0-9]{2}' >/dev/null; }
wait_for 15 box_shown || fail "the alarm's box did not appear"
alarm_heard() { recorded_since_scenario "$T/alarm.raw"; sound_count_is "$T/alarm.raw" 5; }
wait_for 5 alarm_heard || fail "the alarm made $(sounds_in "$T/alarm.raw" | wc -l) sounds before its box, not five"
mapfile -t heard < <(sounds_in "$T/alarm.raw")
[ "${#heard[@]}" = 5 ] || fail "the alarm made ${#heard[@]} sounds, not five: ${heard[*]}"
python3 - "${heard[@]}" <<'PY' || fail "the alarm's plays are not 0.25 s each, 0.35 s apart: ${heard[*]}"
import sys
sounds = [tuple(map(float, s.split())) for s in sys.argv[1:]]
ok = all(abs(length - 0.25) < 0.03 for _, length in sounds)
ok = ok and all(abs(sounds[i][0] - sounds[i - 1][0] - 0.35) < 0.03 for i in range(1, len(sounds)))
sys.exit(0 if ok else 1)
PY
pass "an alarm rings five times back to back before its box (start, length: ${heard[*]})"
stop_nubo

# --- The sound server restarts during a sound --------------------------------------------
# An alarm of five times 1 s, and a battery update with its beep every second.
scenario restart <<'INI'
Sound=1
Update Interval=1
Alarm-1 ON=1
Alarm-1 Daily=0
Alarm-1 Time=2026-12-22 14:59:53
INI
sox -n -r 16000 -c 1 -b 16 "$PROGRAM_DIR/ALARM.WAV" synth 1 sine 440 vol 0.5
start_at "2026-12-22 14:59:52"
# The alarm is playing: more than half a second of it has been recorded.
alarm_playing() {
  recorded_since_scenario "$T/before.raw"
  sounds_in "$T/before.raw" playing | awk '$2 > 0.5 {found=1} END {exit !found}'
}
wait_for 15 alarm_playing || fail "the alarm did not sound"
stop_sound_server_stack
start_sound_server_stack
FROM=0
beeps_after_restart() {
  recorded_since_scenario "$T/after.raw"
  [ "$(sounds_in "$T/after.raw" | awk -v bell=$BELL_S '$2 < bell + 0.05 && $2 > bell - 0.05' | wc -l)" -ge 2 ]
}
wait_for 15 beeps_after_restart || fail "no beeps after the sound server restarted: $(sounds_in "$T/after.raw" | tr '\n' ',')"
kill -0 "$NUBO_PID" || fail "the program ended"
pass "after a restart of the sound server during the alarm, the beeps sound again: $(sounds_in "$T/after.raw" | wc -l) sounds"
stop_nubo
