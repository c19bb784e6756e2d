# side_by_side WINDOWS SECONDS INI PEER...: Nubo beside the programs a user would run in its
# place, each on an X server of its own so that the server's work for a client is charged to
# that client, all at once. Nubo runs on a laptop desktop (tray host, UPower mock), with the
# settings of INI when one is given (an empty text: the defaults). A PEER is "NAME COMMAND
# [ARGUMENTS...]". NUBO_BASELINE names another build of nubo to run beside it, on a desktop
# of its own, in the same windows. Each measured window gives every program its CPU time
# (program plus X server), wake-ups (voluntary context switches of the program's threads)
# and private dirty memory; the report shows the medians over the windows and Nubo's ratio
# to each of the others. Sourced after tests/e2e/lib.sh and support/measure.sh.
side_by_side() {
  local windows=$1 seconds=$2 ini=$3
  shift 3
  start_laptop_desktop
  local nubo_server=${NUBO_PIDS[0]}  # start_display starts Xvfb first
  [ -z "$ini" ] || cp "$ini" "$PROGRAM_DIR/NUBO.INI"
  # Written back first: pages of a file not yet on disk count as private dirty memory.
  sync "$PROGRAM_DIR"/*
  start_nubo
  wait_for 15 main_window || fail "nubo window did not appear"

  local names=(nubo) programs=("$NUBO_PID") servers=("$nubo_server")
  local display server pid peer
  if [ -n "${NUBO_BASELINE:-}" ]; then
    own_display baseline
    display=$OWN_DISPLAY server=$OWN_SERVER
    mkdir -p "$T/baseline"
    cp "$(dirname "$NUBO_BASELINE")"/* "$T/baseline/"
    [ -z "$ini" ] || cp "$ini" "$T/baseline/NUBO.INI"
    sync "$T"/baseline/*
    DISPLAY=$display trayer --edge top --align left --widthtype pixel --width 200 --heighttype pixel \
      --height 32 --transparent false --tint 0xffffff >"$T/baseline-trayer.log" 2>&1 &
    NUBO_PIDS+=($!)
    DISPLAY=$display wait_for 10 xdotool search --class trayer || fail "trayer for the baseline did not start"
    DISPLAY=$display "$T/baseline/nubo" >"$T/baseline.out" 2>&1 &
    pid=$!
    NUBO_PIDS+=($pid)
    names+=(baseline) programs+=("$pid") servers+=("$server")
  fi
  for peer in "$@"; do
    local name=${peer%% *}
    own_display "$name"
    display=$OWN_DISPLAY server=$OWN_SERVER
    # shellcheck disable=SC2086 # the peer's words
    DISPLAY=$display ${peer#* } >"$T/$name.log" 2>&1 &
    pid=$!
    NUBO_PIDS+=($pid)
    names+=("$name") programs+=("$pid") servers+=("$server")
  done
  sleep 5  # past the start-up of all

  local w i before c0 s0 k0 c1 s1 k1
  : >"$T/windows"
  for ((w = 1; w <= windows; w++)); do
    before=()
    for i in "${!names[@]}"; do before[i]="$(cpu_ns "${programs[i]}") $(cpu_ns "${servers[i]}") $(wakeups "${programs[i]}")"; done
    sleep "$seconds"
    for i in "${!names[@]}"; do
      read -r c0 s0 k0 <<<"${before[i]}"
      c1=$(cpu_ns "${programs[i]}") s1=$(cpu_ns "${servers[i]}") k1=$(wakeups "${programs[i]}")
      # window name program-µs server-µs wake-ups private-dirty-KiB, all integers
      echo "$w ${names[i]} $(((c1 - c0) / 1000)) $(((s1 - s0) / 1000)) $((k1 - k0)) $(private_dirty_kib "${programs[i]}")" >>"$T/windows"
    done
  done

  echo "medians of $windows windows of $seconds s (CPU in ms per minute)"
  printf '%-10s %10s %10s %10s %12s %18s\n' program program "X server" total "wake-ups/s" "private dirty MiB"
  awk -v programs="${names[*]}" -v t="$seconds" "$MEDIAN_AWK"'
    { scale = 60 / t / 1000   # µs per window to ms per minute
      prog[$2, $1] = $3 * scale; serv[$2, $1] = $4 * scale; total[$2, $1] = ($3 + $4) * scale
      wake[$2, $1] = $5 / t; mem[$2, $1] = $6; n = $1 }
    END {
      count = split(programs, names, " ")
      for (p = 1; p <= count; p++) {
        name = names[p]
        for (w = 1; w <= n; w++) { a[w] = prog[name, w]; b[w] = serv[name, w]; c[w] = total[name, w]; d[w] = wake[name, w]; e[w] = mem[name, w] }
        printf "%-10s %10.2f %10.2f %10.2f %12.3f %18.2f\n", name, median(a, n), median(b, n), median(c, n), median(d, n), median(e, n) / 1024
      }
      for (p = 2; p <= count; p++) {
        for (w = 1; w <= n; w++) r[w] = total["nubo", w] / total[names[p], w]
        m = median(r, n)  # sorts r
        printf "nubo / %s, program plus X server, median of the windows: %.2f (windows from %.2f to %.2f)\n", names[p], m, r[1], r[n]
      }
    }' "$T/windows"
}
