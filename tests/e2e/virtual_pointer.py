#!/usr/bin/env python3
"""A mouse for a headless wlroots compositor (sway): a virtual pointer of the
zwlr_virtual_pointer_manager_v1 protocol, spoken on the Wayland socket directly.

Reads one command a line from standard input and answers "done" once the compositor has
handled it (a wl_display.sync round trip), so that a test can look at what it did before
the next one:
  abs X Y      the pointer to X, Y of the 1024 x 768 layout
  rel DX DY    the pointer moved by DX, DY
  press        the left button down
  release      the left button up
The pointer is one device for the whole run, as a real mouse is.
"""
import os
import socket
import struct
import sys
import time

LAYOUT_WIDTH, LAYOUT_HEIGHT = 1024, 768
BUTTON_LEFT = 0x110  # BTN_LEFT of linux/input-event-codes.h

DISPLAY_ID, REGISTRY_ID = 1, 2


class Connection:
    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.buffer = b""
        self.next_id = REGISTRY_ID + 1
        self.globals = {}
        self.synced = set()

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, obj, opcode, payload=b""):
        self.sock.sendall(struct.pack("<II", obj, ((8 + len(payload)) << 16) | opcode) + payload)

    def sync(self):
        callback = self.new_id()
        self.send(DISPLAY_ID, 0, struct.pack("<I", callback))
        while callback not in self.synced:
            self.read_event()

    def read_event(self):
        while len(self.buffer) < 8 or len(self.buffer) < (struct.unpack_from("<I", self.buffer, 4)[0] >> 16):
            data = self.sock.recv(4096)
            if not data:
                sys.exit("the compositor closed the connection")
            self.buffer += data
        obj, word = struct.unpack_from("<II", self.buffer)
        size, opcode = word >> 16, word & 0xFFFF
        body, self.buffer = self.buffer[8:size], self.buffer[size:]
        if obj == DISPLAY_ID and opcode == 0:
            _, code = struct.unpack_from("<II", body)
            sys.exit(f"protocol error {code}: {string_at(body, 8)[0]}")
        if obj == REGISTRY_ID and opcode == 0:
            name = struct.unpack_from("<I", body)[0]
            interface, end = string_at(body, 4)
            version = struct.unpack_from("<I", body, end)[0]
            self.globals[interface] = (name, version)
        elif obj > REGISTRY_ID and opcode == 0 and obj not in self.synced:
            self.synced.add(obj)  # wl_callback.done; nothing else here sends events

    def bind(self, interface, version):
        name, offered = self.globals[interface]
        obj = self.new_id()
        self.send(REGISTRY_ID, 0, struct.pack("<I", name) + string(interface)
                  + struct.pack("<II", min(version, offered), obj))
        return obj


def string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def string_at(body, offset):
    length = struct.unpack_from("<I", body, offset)[0]
    start = offset + 4
    return body[start:start + length - 1].decode(), start + length + (-length % 4)


def now_ms():
    return int(time.monotonic() * 1000) & 0xFFFFFFFF


def main():
    path = os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ["WAYLAND_DISPLAY"])
    wayland = Connection(path)
    wayland.send(DISPLAY_ID, 1, struct.pack("<I", REGISTRY_ID))
    wayland.sync()
    if "zwlr_virtual_pointer_manager_v1" not in wayland.globals:
        sys.exit("the compositor offers no zwlr_virtual_pointer_manager_v1")
    manager = wayland.bind("zwlr_virtual_pointer_manager_v1", 1)
    pointer = wayland.new_id()
    wayland.send(manager, 0, struct.pack("<II", 0, pointer))  # the default seat
    wayland.sync()
    print("ready", flush=True)
    for line in sys.stdin:
        command, *args = line.split()
        if command == "abs":
            x, y = (int(a) for a in args)
            wayland.send(pointer, 1, struct.pack("<IIIII", now_ms(), x, y, LAYOUT_WIDTH, LAYOUT_HEIGHT))
        elif command == "rel":
            dx, dy = (int(a) * 256 for a in args)  # wl_fixed_t
            wayland.send(pointer, 0, struct.pack("<Iii", now_ms(), dx, dy))
        elif command in ("press", "release"):
            wayland.send(pointer, 2, struct.pack("<III", now_ms(), BUTTON_LEFT, int(command == "press")))
        else:
            sys.exit(f"unknown command {command!r}")
        wayland.send(pointer, 4)  # frame
        wayland.sync()
        print("done", flush=True)


if __name__ == "__main__":
    main()
