"""Types key combinations into the window titled argv[1] the way a keyboard
does (XTEST), e.g. `ctrl+plus ctrl+0`. WebDriver's keys go to the web page
only and never reach the window's own shortcuts. Prints how many windows
carried the title."""
import sys
import time

from Xlib import X, XK, display
from Xlib.ext import xtest

MODIFIERS = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L"}


def titled(d, title):
    for window in d.screen().root.query_tree().children:
        try:
            name = window.get_full_property(
                d.intern_atom("_NET_WM_NAME"), d.intern_atom("UTF8_STRING"))
            value = name.value.decode() if name else window.get_wm_name()
            if value == title and window.get_attributes().map_state == X.IsViewable:
                return window
        except Exception:  # the window went away meanwhile
            continue
    return None


def keycode(d, name):
    keysym = XK.string_to_keysym(name)
    code = d.keysym_to_keycode(keysym)
    if code == 0:
        raise SystemExit(f"no key for {name}")
    # A symbol on the shifted level needs Shift held, as on a keyboard.
    return code, d.keycode_to_keysym(code, 0) != keysym


def press(d, combo):
    *mods, key = combo.split("+")
    code, shifted = keycode(d, key)
    held = [d.keysym_to_keycode(XK.string_to_keysym(MODIFIERS[m])) for m in mods]
    if shifted:
        held.append(d.keysym_to_keycode(XK.string_to_keysym("Shift_L")))
    for c in held:
        xtest.fake_input(d, X.KeyPress, c)
    xtest.fake_input(d, X.KeyPress, code)
    xtest.fake_input(d, X.KeyRelease, code)
    for c in reversed(held):
        xtest.fake_input(d, X.KeyRelease, c)
    d.sync()
    time.sleep(0.2)


def main():
    d = display.Display()
    window = titled(d, sys.argv[1])
    if window is None:
        print(0)
        return
    window.set_input_focus(X.RevertToParent, X.CurrentTime)
    d.sync()
    time.sleep(0.2)
    for combo in sys.argv[2:]:
        press(d, combo)
    print(1)


main()
