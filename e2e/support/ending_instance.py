"""Stands in for a running program that is just ending: owns the bus name
argv[1] and, at the first method call it gets, leaves the bus without
answering. Prints "ready" once it owns the name."""
import os
import sys

from gi.repository import Gio, GLib

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)


def on_message(connection, message, incoming):
    if incoming and message.get_message_type() == Gio.DBusMessageType.METHOD_CALL:
        os._exit(0)  # the socket closes with the process; the caller gets no reply
    return message


bus.add_filter(on_message)
reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                      "RequestName", GLib.Variant("(su)", (sys.argv[1], 4)),
                      GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, -1, None)
if reply.unpack()[0] != 1:
    sys.exit("the name is taken")
print("ready", flush=True)
GLib.MainLoop().run()
