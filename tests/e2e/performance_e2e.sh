#!/usr/bin/env bash
# The real program under Xvfb with the CPU bar on and the read-out on "KERNEL\CPUUsage" every
# second: a processor burner on every CPU fills the bar and raises the LED read-out, and both
# fall back once the burners end. The bar and the read-out are read from screenshots.
source "$(dirname "$0")/lib.sh"

start_laptop_desktop
printf '[NUBO]\nTop=200\nLeft=300\nCPU Meter=1\nPerformance Display=1\nPerformance Key=%s\nPerformance Refresh Interval=1\n' \
  'KERNEL\CPUUsage' >"$PROGRAM_DIR/NUBO.INI"

# The read-out is identified by its picture among those of 0 ... 100.
mkdir "$T/refs"
seq 0 100 | xargs -P 4 -I{} "$NUBO_BUILD_DIR/tests/led_reference" --columns 8 --caption {} --out "$T/refs/{}.png" 2>/dev/null
declare -A number_of_picture
for n in $(seq 0 100); do
  number_of_picture[$(convert "$T/refs/$n.png" rgb:- | md5sum | cut -d' ' -f1)]=$n
done

start_nubo
WID=$(await 15 main_window_id) || fail "no main window"

# shot: the window's pixels now, in $T/win.png.
shot() { xwd -id "$WID" -silent | convert xwd:- "$T/win.png"; }
# bar_fill: lit (red) pixels of the 72-pixel CPU bar under the clock.
bar_fill() { convert "$T/win.png" -crop 72x1+0+20 +repage txt:- | grep -c '#FF0000' || true; }
# readout: the number the LED read-out shows, or "?" for a picture that is no number 0 ... 100.
readout() {
  local hash
  hash=$(convert "$T/win.png" -crop 72x20+0+22 +repage rgb:- | md5sum | cut -d' ' -f1)
  echo "${number_of_picture[$hash]:-?}"
}
# The machine's own busy share over the last second, from the same jiffies the program reads.
machine_busy() {
  local a b
  a=$(head -n 1 /proc/stat); sleep 1; b=$(head -n 1 /proc/stat)
  awk -v a="$a" -v b="$b" 'BEGIN {
    split(a, x); split(b, y); all = 0; wait = 0
    for (i = 2; i <= 9; i++) { d = y[i] - x[i]; if (d < 0) d = 0; all += d; if (i == 5 || i == 6) wait += d }
    print (all > 0) ? int(100 * (all - wait) / all + 0.5) : 0 }'
}

shown=""
readout_at_least() { shot; shown="$(readout) $(bar_fill)"; [ "$(readout)" != "?" ] && [ "$(readout)" -ge "$1" ] && [ "$(bar_fill)" -ge "$2" ]; }
readout_at_most() { shot; shown="$(readout) $(bar_fill)"; [ "$(readout)" != "?" ] && [ "$(readout)" -le "$1" ] && [ "$(bar_fill)" -le "$2" ]; }

wait_for 5 readout_at_least 0 0 || fail "the read-out shows no number 0 ... 100 (read-out, bar: $shown)"
pass "the read-out shows the CPU usage in place of the battery labels"

# At the idle policy the burners take only the time nothing else wants (other tests may run
# beside this one); the kernel still counts it as busy.
idle_policy=(chrt --idle 0)
"${idle_policy[@]}" true 2>/dev/null || idle_policy=()
# The program measures the whole machine: with the test held to some CPUs (taskset), the
# burners go to every online one, as far as the machine lets them.
every_cpu=(taskset -c "$(cat /sys/devices/system/cpu/online)")
"${every_cpu[@]}" true 2>/dev/null || every_cpu=()
burners=()
for _ in $(seq "$(getconf _NPROCESSORS_ONLN)"); do
  "${every_cpu[@]}" "${idle_policy[@]}" nice -n 19 sh -c 'while :; do :; done' &
  burners+=($!)
  NUBO_PIDS+=($!)
done
wait_for 10 readout_at_least 90 65 || fail "with every CPU busy the read-out and bar stayed low (read-out, bar: $shown)"
pass "a burner on every CPU raises the read-out to $(readout) and fills $(bar_fill) of 72 bar pixels"

kill "${burners[@]}"
wait "${burners[@]}" 2>/dev/null || true
# Other work on the machine may keep it busy; the read-out must come down to what it measures.
busy=$(machine_busy)
limit=$((busy + 20 < 85 ? busy + 20 : 85))
if [ "$busy" -ge 70 ]; then
  echo "note: the machine is $busy % busy without the burners; the fall cannot be seen here"
else
  wait_for 10 readout_at_most "$limit" $((limit * 72 / 100 + 2)) \
    || fail "after the burners ended the read-out stayed high (machine $busy %; read-out, bar: $shown)"
  pass "without the burners the read-out falls to $(readout) and the bar to $(bar_fill) pixels (machine $busy %)"
fi
