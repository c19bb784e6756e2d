"""A umockdev test bed of power supplies for the end-to-end tests, driven line by line.

Run under umockdev-wrapper (its uevents reach only programs that run under it too). It
prints the test bed's root, then reads one command a line from standard input and answers
each with one line, "ok" or "error ...":

  add NAME SUBSYSTEM ATTR=VALUE... [+PROPERTY=VALUE...]   a device, announced ("add")
  set NAME ATTR=VALUE...                                  new attribute values, then "change"
  remove NAME                                             the device goes ("remove")
"""

import sys

import gi

gi.require_version('UMockdev', '1.0')
from gi.repository import UMockdev  # noqa: E402


def pairs(words):
    out = []
    for word in words:
        key, _, value = word.partition('=')
        out += [key, value]
    return out


def main():
    testbed = UMockdev.Testbed.new()
    devices = {}
    print(testbed.get_root_dir(), flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        try:
            command, name, rest = words[0], words[1], words[2:]
            if command == 'add':
                attributes = pairs(w for w in rest[1:] if not w.startswith('+'))
                properties = pairs(w[1:] for w in rest[1:] if w.startswith('+'))
                devices[name] = testbed.add_device(rest[0], name, None, attributes, properties)
                testbed.uevent(devices[name], 'add')
            elif command == 'set':
                for key, value in zip(*[iter(pairs(rest))] * 2):
                    testbed.set_attribute(devices[name], key, value)
                testbed.uevent(devices[name], 'change')
            elif command == 'remove':
                testbed.uevent(devices[name], 'remove')
                testbed.remove_device(devices.pop(name))
            else:
                raise ValueError('unknown command ' + command)
            print('ok', flush=True)
        except Exception as error:  # the test reads the answer and fails with it
            print('error', error, flush=True)


main()
