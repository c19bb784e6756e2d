#!/usr/bin/env bash
# The tray of today's desktops, a StatusNotifierItem host on the session bus (a
# StatusNotifierWatcher mock): the program registers its item, the item's tooltip carries
# the battery text, and the host's Activate opens the program's menu at the mouse.
source "$(dirname "$0")/lib.sh"

start_display
start_session_bus
start_system_bus
start_upower_mock true
set_display_device 55.0 0 2

/usr/bin/python3 -m dbusmock org.kde.StatusNotifierWatcher /StatusNotifierWatcher org.kde.StatusNotifierWatcher \
  -l "$T/watcher.log" >"$T/watcher.out" 2>&1 &
NUBO_PIDS+=($!)
session_name_present() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" | grep -q true
}
wait_for 10 session_name_present org.kde.StatusNotifierWatcher || fail "the watcher mock did not start"
watcher() {
  gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher "$@"
}
watcher --method org.freedesktop.DBus.Mock.AddProperty org.kde.StatusNotifierWatcher IsStatusNotifierHostRegistered "<true>" >/dev/null
watcher --method org.freedesktop.DBus.Mock.AddProperty org.kde.StatusNotifierWatcher ProtocolVersion "<0>" >/dev/null
watcher --method org.freedesktop.DBus.Mock.AddProperty org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems "<@as []>" >/dev/null
watcher --method org.freedesktop.DBus.Mock.AddMethod org.kde.StatusNotifierWatcher RegisterStatusNotifierItem s "" "" >/dev/null

make_program_dir
start_nubo

# The item last registered: the program may take its icon out and put it back while it
# starts, and each showing registers anew. It is named by its bus name, or by a bus name
# and an object path.
registered_item() {
  watcher --method org.freedesktop.DBus.Mock.GetCalls | grep -o "'RegisterStatusNotifierItem', \[<'[^']*'>\]" \
    | sed "s/.*<'\([^']*\)'>.*/\1/" | tail -n 1 | grep .
}
item_tooltip() {
  local item service path=/StatusNotifierItem
  item=$(registered_item) || return 1
  service=${item%%/*}
  [ "$service" != "$item" ] && path=/${item#*/}
  gdbus call --session --dest "$service" --object-path "$path" \
    --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem ToolTip
}
wait_for 15 registered_item || fail "the program registered no item with the watcher: $(watcher --method org.freedesktop.DBus.Mock.GetCalls)"
pass "the program registers its item $(registered_item)"

tooltip_has_battery_text() { item_tooltip | grep -q 'Battery Life: 2:28hrs  55%'; }
wait_for 10 tooltip_has_battery_text || fail "the item's tooltip lacks the battery text: $(item_tooltip)"
ITEM=$(registered_item)
SERVICE=${ITEM%%/*}
ITEM_PATH=/StatusNotifierItem
[ "$SERVICE" != "$ITEM" ] && ITEM_PATH=/${ITEM#*/}
pass "the item's tooltip carries the battery text"

# The menu opens at the mouse, so put the mouse somewhere the window is not.
xdotool mousemove 600 100
menu_closed || fail "a menu is open before Activate"
gdbus call --session --dest "$SERVICE" --object-path "$ITEM_PATH" \
  --method org.kde.StatusNotifierItem.Activate 600 100 >/dev/null || fail "Activate failed"
wait_for 5 menu_open || fail "Activate opened no menu"
read -r MX MY < <(xwininfo -id "$(open_menu_window)" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
[ "$MX,$MY" = "600,100" ] || fail "the menu opened at $MX,$MY, not at the mouse"
pass "Activate opens the menu at the mouse"
xdotool key Escape
wait_for 5 menu_closed || fail "Escape did not close the menu"

gdbus call --session --dest "$SERVICE" --object-path "$ITEM_PATH" \
  --method org.kde.StatusNotifierItem.ContextMenu 600 100 >/dev/null || fail "ContextMenu failed"
wait_for 5 menu_open || fail "ContextMenu opened no menu"
xdotool key x
status=0; wait "$NUBO_PID" || status=$?
[ "$status" = 0 ] || fail "Exit ended with code $status"
pass "the host's context-menu request opens the same menu, whose E&xit ends the program"
