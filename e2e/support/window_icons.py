"""Prints, as JSON, the sizes of the icons in the _NET_WM_ICON of window
argv[1] (an X window id)."""
import json
import sys

from Xlib import display

d = display.Display()
window = d.create_resource_object("window", int(sys.argv[1], 0))
prop = window.get_full_property(d.intern_atom("_NET_WM_ICON"), 0)
values = list(prop.value) if prop else []
sizes = []
while len(values) >= 2:
    width, height = values[0], values[1]
    sizes.append([width, height])
    values = values[2 + width * height:]
print(json.dumps(sizes))
