#!/usr/bin/env bash
# Makes the sound files that ship beside the program, reproducibly, from espeak-ng and sox:
#   scripts/make-sounds.sh [OUTPUT_DIRECTORY]     (default resources/sounds)
# "voice.wav" holds the talking clock's words, each inside the millisecond range of its
# segment (timekeeping/voice_segments.h); the others are synthesised tones. Every file is
# 16-bit PCM, mono, 16 kHz: a millisecond is a whole number of samples.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-resources/sounds}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rate=16000
margin_ms=12   # silence kept inside each range, before and after its word
sox_() { sox -R -D -V1 "$@"; }
format=(-r $rate -b 16 -c 1 -e signed-integer)

# --- Tones ---------------------------------------------------------------------------
# tone NAME SECONDS SYNTH_ARGS...: one note with a soft attack and release.
tone() {
  local name=$1 seconds=$2; shift 2
  sox_ -n "${format[@]}" "$work/$name.wav" synth "$seconds" "$@" fade q 0.005 "$seconds" 0.03
}

# An alarm clock: two bursts of four quick beeps.
tone beep 0.07 square 2000 vol 0.35
sox_ "$work/beep.wav" "${format[@]}" "$work/beep4.wav" pad 0 0.05 repeat 3
sox_ "$work/beep4.wav" "$work/beep4.wav" "${format[@]}" "$out/ALARM.WAV" pad 0 0.25
# A struck bell: a fundamental and two partials dying away.
sox_ -n "${format[@]}" "$out/BELL.WAV" synth 1.2 sine 880 sine 2212 sine 3520 remix 1-3 \
  fade l 0 1.2 1.15 vol 0.6 pad 0 0.2
# A cuckoo: two notes a major third apart, "cu-ckoo", and a pause.
tone cu 0.16 sine 784 vol 0.6
tone ckoo 0.32 sine 622 vol 0.6
sox_ "$work/cu.wav" "$work/ckoo.wav" "${format[@]}" "$out/Cuckoo.wav" pad 0 0.35
# Mains power back: three notes rising.
tone n1 0.12 sine 523 vol 0.5
tone n2 0.12 sine 659 vol 0.5
tone n3 0.25 sine 784 vol 0.5
sox_ "$work/n1.wav" "$work/n2.wav" "$work/n3.wav" "${format[@]}" "$out/NEEDED.WAV" pad 0 0.1
# Battery low: two falling pairs of short notes, urgent but not the alarm clock's.
tone w1 0.09 square 1245 vol 0.3
tone w2 0.14 square 932 vol 0.3
sox_ "$work/w1.wav" "$work/w2.wav" "${format[@]}" "$work/pair.wav" pad 0 0.08
sox_ "$work/pair.wav" "$work/pair.wav" "${format[@]}" "$out/LOWBATT.WAV"

# --- The talking clock -----------------------------------------------------------------
# segment FROM_MS TO_MS WORDS: speaks WORDS, trimmed of its silence and sped up where it would
# not fit, starting margin_ms after FROM_MS.
inputs=()
segment() {
  local from=$1 to=$2 words=$3 n=${#inputs[@]}
  espeak-ng -v en -s 160 -w "$work/raw$n.wav" "$words"
  sox_ "$work/raw$n.wav" "${format[@]}" "$work/word$n.wav" rate $rate \
    silence 1 0.005 0.5% reverse silence 1 0.005 0.5% reverse
  local room_ms=$((to - from - 2 * margin_ms))
  local length_ms
  length_ms=$(soxi -D "$work/word$n.wav" | awk '{printf "%d", $1 * 1000 + 0.999}')
  if [ "$length_ms" -gt "$room_ms" ]; then
    local factor
    factor=$(awk -v l="$length_ms" -v r="$room_ms" 'BEGIN {printf "%.4f", l / (r - 8)}')
    sox_ "$work/word$n.wav" "$work/fit$n.wav" tempo -s "$factor"
    sox_ "$work/fit$n.wav" "${format[@]}" "$work/word$n.wav" trim 0 "$(awk -v r="$room_ms" 'BEGIN {print r / 1000}')"
  fi
  inputs+=(-v 1 "|sox -R -D -V1 $work/word$n.wav -p pad $(awk -v f="$from" -v m="$margin_ms" 'BEGIN {print (f + m) / 1000}')")
}

segment 1 443 "one"
segment 465 791 "two"
segment 819 1134 "three"
segment 1156 1527 "four"
segment 1554 1969 "five"
segment 1991 2534 "six"
segment 2556 2954 "seven"
segment 2973 3294 "eight"
segment 3322 3720 "nine"
segment 3748 4151 "ten"
segment 4179 4561 "eleven"
segment 4583 5081 "twelve"
segment 5097 5601 "thirteen"
segment 5623 6093 "fourteen"
segment 6115 6641 "fifteen"
segment 6657 7365 "sixteen"
segment 7385 8126 "seventeen"
segment 8148 8663 "eighteen"
segment 8697 9345 "nineteen"
segment 9373 9771 "twenty"
segment 9799 10175 "thirty"
segment 10197 10612 "forty"
segment 10629 11028 "fifty"
segment 13576 14261 "A M"
segment 14284 14743 "P M"
segment 14768 15574 "the time is"
segment 15613 15960 "oh"
segment 16045 16559 "good morning"
segment 16581 17278 "good afternoon"
segment 17293 17847 "good evening"

# The words mixed at their offsets over silence as long as the last range and a little more.
sox_ -n "${format[@]}" "$work/length.wav" trim 0 18.0
sox_ -m "$work/length.wav" "${inputs[@]}" "${format[@]}" "$out/voice.wav" gain -n -1
