"""Asks the program's window to close the way a window manager's close button
does: a WM_DELETE_WINDOW message to every top-level window titled argv[1].
Prints how many windows were asked."""
import sys

from Xlib import X, display
from Xlib.protocol import event


def titled(d, window, title):
    try:
        name = window.get_full_property(d.intern_atom("_NET_WM_NAME"), d.intern_atom("UTF8_STRING"))
        value = name.value.decode() if name else window.get_wm_name()
    except Exception:  # the window went away meanwhile
        return False
    return value == title


def main():
    title = sys.argv[1]
    d = display.Display()
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    asked = 0
    for window in d.screen().root.query_tree().children:
        if not titled(d, window, title):
            continue
        message = event.ClientMessage(
            window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0])
        )
        window.send_event(message, event_mask=X.NoEventMask)
        asked += 1
    d.flush()
    print(asked)


main()
