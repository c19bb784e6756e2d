# What the scripts in bench/ share, sourced after tests/e2e/lib.sh. Sums of nanoseconds pass
# 2^31 within seconds of CPU: they are kept in the shell's 64-bit integers, never in awk,
# whose printing of large numbers depends on the awk (mawk writes 2.50958e+09).

# cpu_ns PID: the run time of every thread of the process, in nanoseconds.
cpu_ns() {
  local sum=0 file run rest
  for file in /proc/"$1"/task/*/schedstat; do
    # A thread may end between the listing and the read.
    { read -r run rest <"$file"; } 2>/dev/null && sum=$((sum + run))
  done
  echo "$sum"
}

# wakeups PID: the voluntary context switches of every thread: each is a wait the thread
# was woken from.
wakeups() {
  local sum=0 file key value
  for file in /proc/"$1"/task/*/status; do
    while read -r key value; do
      [ "$key" = voluntary_ctxt_switches: ] && sum=$((sum + value))
    done 2>/dev/null <"$file" || true
  done
  echo "$sum"
}

# private_dirty_kib PID
private_dirty_kib() { awk '/^Private_Dirty:/ {print $2}' "/proc/$1/smaps_rollup"; }

# own_display NAME: an X server of its own for one program, so that the server's work for
# it is charged to it: OWN_DISPLAY and OWN_SERVER (its pid). Not in a subshell, so that the
# clean-up knows the server.
own_display() {
  local fd_file=$T/display.$1 pid
  exec 3>"$fd_file"
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset >"$T/xvfb.$1.log" 2>&1 &
  pid=$!
  exec 3>&-
  NUBO_PIDS+=($pid)
  wait_for 10 test -s "$fd_file" || fail "Xvfb for $1 did not start"
  OWN_DISPLAY=:$(cat "$fd_file") OWN_SERVER=$pid
}

# start_named_bus NAME: a private session bus of its own; BUS_ADDRESS is its address.
start_named_bus() {
  dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 \
    --address=unix:path="$T/$1.sock" >"$T/$1.bus"
  NUBO_PIDS+=($(sed -n 2p "$T/$1.bus"))
  BUS_ADDRESS=$(sed -n 1p "$T/$1.bus")
}

# start_sni_watcher: a StatusNotifierWatcher with a host on the session bus, as today's
# desktops have (a dbusmock); Qt then shows its tray icon as a StatusNotifierItem.
start_sni_watcher() {
  /usr/bin/python3 -m dbusmock org.kde.StatusNotifierWatcher /StatusNotifierWatcher org.kde.StatusNotifierWatcher \
    >"$T/watcher.out" 2>&1 &
  NUBO_PIDS+=($!)
  session_name_present() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.NameHasOwner "$1" | grep -q true
  }
  wait_for 10 session_name_present org.kde.StatusNotifierWatcher || fail "the watcher mock did not start"
  local call=(gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher
    --method org.freedesktop.DBus.Mock)
  "${call[@]}.AddProperty" org.kde.StatusNotifierWatcher IsStatusNotifierHostRegistered "<true>" >/dev/null
  "${call[@]}.AddProperty" org.kde.StatusNotifierWatcher ProtocolVersion "<0>" >/dev/null
  "${call[@]}.AddProperty" org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems "<@as []>" >/dev/null
  "${call[@]}.AddMethod" org.kde.StatusNotifierWatcher RegisterStatusNotifierItem s "" "" >/dev/null
}

# start_stopwatch WINDOW: "Stopwat&ch" from the menu, then S starts it; returns once the
# read-out over the clock counts. A key that comes while the focus is still on its way to
# the menu or back from it reaches no window (a program under valgrind is slow to take it):
# each step is tried again until it shows.
start_stopwatch() {
  local wid=$1 reset=$T/stopwatch-reset.png tries
  "${LED_REFERENCE:-$(dirname "${BASH_SOURCE[0]}")/../../build/tests/led_reference}" --columns 8 \
    --caption "00:00/00" --out "$reset"
  shows_reset() { region_matches "$wid" 0 0 "$reset"; }
  for tries in 1 2 3 4 5 6; do
    shows_reset && break
    [ "$tries" -lt 6 ] || fail "the menu's Stopwat&ch did not show the stopwatch"
    xdotool windowfocus --sync "$wid"
    space_opens_menu --window "$wid" || fail "space did not open the menu"
    sleep 0.5
    xdotool key c
    wait_for 10 shows_reset && break
    menu_closed || xdotool key Escape
  done
  counting() { ! shows_reset; }
  for tries in 1 2 3 4 5; do
    xdotool windowfocus --sync "$wid"
    xdotool key --window "$wid" s
    wait_for 3 counting && return 0
  done
  fail "the stopwatch does not count"
}

# The median of list[1..n], which it sorts; for awk programs.
MEDIAN_AWK='
  function median(list, n,   i, j, t) {
    for (i = 2; i <= n; i++) for (j = i; j > 1 && list[j] < list[j - 1]; j--) { t = list[j]; list[j] = list[j - 1]; list[j - 1] = t }
    return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
  }'
