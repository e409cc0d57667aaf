"""Starts the program a second time while its window, titled argv[1], is
covered by another window that holds the input focus. argv[2:] is the
command. Prints JSON: the command's exit status (null when it still ran after
20 s; it is then killed), how many shown top-level windows carry the title,
and whether the titled window then lies above the cover and has the focus."""
import json
import subprocess
import sys
import time

from Xlib import X, Xatom, display


def title_of(d, window):
    try:
        name = window.get_full_property(d.intern_atom("_NET_WM_NAME"), d.intern_atom("UTF8_STRING"))
        return name.value.decode() if name else window.get_wm_name()
    except Exception:  # the window went away meanwhile
        return None


def shown_titled(d, title):
    found = []
    for window in d.screen().root.query_tree().children:
        try:
            viewable = window.get_attributes().map_state == X.IsViewable
        except Exception:
            continue
        if viewable and title_of(d, window) == title:
            found.append(window)
    return found


def toplevel_of(d, window):
    root = d.screen().root
    while window and window.id != root.id:
        parent = window.query_tree().parent
        if parent.id == root.id:
            return window
        window = parent
    return None


def main():
    title, command = sys.argv[1], sys.argv[2:]
    d = display.Display()
    screen = d.screen()
    cover = screen.root.create_window(
        0, 0, screen.width_in_pixels, screen.height_in_pixels, 0, screen.root_depth,
        X.InputOutput, X.CopyFromParent, background_pixel=screen.black_pixel,
        event_mask=X.StructureNotifyMask)
    cover.change_property(Xatom.WM_NAME, Xatom.STRING, 8, b"cover")
    cover.map()
    while d.next_event().type != X.MapNotify:
        pass
    cover.raise_window()
    cover.set_input_focus(X.RevertToParent, X.CurrentTime)
    d.sync()

    second = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        status = second.wait(timeout=20)
    except subprocess.TimeoutExpired:
        second.kill()
        second.wait()
        status = None

    report = {"status": status, "windows": 0, "above": False, "focused": False}
    deadline = time.time() + 10
    while time.time() < deadline:
        windows = shown_titled(d, title)
        report["windows"] = len(windows)
        if len(windows) == 1:
            stack = [w.id for w in screen.root.query_tree().children]
            report["above"] = stack.index(windows[0].id) > stack.index(cover.id)
            focus = toplevel_of(d, d.get_input_focus().focus)
            report["focused"] = focus is not None and focus.id == windows[0].id
            if report["above"] and report["focused"]:
                break
        time.sleep(0.1)
    cover.destroy()
    d.sync()
    print(json.dumps(report))


main()
