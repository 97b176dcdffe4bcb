#!/usr/bin/python3
"""zem-window under a virtual display: the frame shows its first prompt (a
screenshot of the display is not blank), typed statements run, the buffer
prints to a PostScript file without a dialog and holds the text at its point
size, Save and Open round-trip the text, the recent files are remembered
across two starts, and SIGTERM ends the program cleanly.

A second session is driven as a user would, with keys and the mouse through
the XTEST extension: a paste of LF text runs two statements, a middle-click
types the primary selection at the prompt and a drag leaves the transcript
as it was, Alt+F opens the File menu, a typed letter outside ASCII reaches
the statement, Esc and Edit > Interrupt stop a running statement, and
SIGTERM and the close box end a `While[True, 1]` within seconds. `zem-window FILE` shows the
file's lines before the console's first output. No start prints anything on
standard error.

    window_session.py --zem-window PATH [--shots DIR]

Runs itself again under `xvfb-run -a`; the test commands reach the window
through its ZEM_WINDOW_HOOK. With --shots the screenshots of every state are
kept in DIR.
"""

import argparse
import ctypes
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

SHOTS = None  # the folder that keeps the screenshots, if any


def wait_for_file(path, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if os.path.exists(path) and os.path.getsize(path) > 0:
            time.sleep(0.2)  # let the writer finish
            return True
        time.sleep(0.1)
    return False


def screenshot_not_blank(path):
    """A PPM screenshot of the root window holds more than one colour."""
    subprocess.run(["import", "-window", "root", path], check=True)
    with open(path, "rb") as f:
        data = f.read()
    # P6 header: magic, width, height, maxval, then the pixels.
    fields = data.split(maxsplit=4)
    pixels = fields[4]
    first = pixels[:3]
    return any(pixels[i:i + 3] != first for i in range(0, len(pixels), 3 * 97))


def start(window, top, hook, args=()):
    env = dict(os.environ)
    env.update({"HOME": top, "XDG_CONFIG_HOME": os.path.join(top, "config"),
                "LC_ALL": "C", "TZ": "UTC", "ZEM_WINDOW_HOOK": hook})
    env.pop("ZEMLIB", None)
    proc = subprocess.Popen([window] + list(args), cwd=top, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return proc


def quiet(proc, what):
    """Whether the ended process printed nothing on standard error (the
    toolkit's warnings included)."""
    err = proc.stderr.read().decode(errors="replace")
    if err:
        print("%s: standard error holds %r" % (what, err))
        return False
    return True


def shot(name):
    """A screenshot of the display, kept when asked for, as PNG."""
    if SHOTS:
        subprocess.run(["import", "-window", "root", os.path.join(SHOTS, name + ".png")],
                       check=True)


class X:
    """Keys and the mouse of the virtual display, through the XTEST extension."""

    def __init__(self):
        self.x11 = x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.xtst = xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
        p, ul, ui, i = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_int
        x11.XOpenDisplay.restype = p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XStringToKeysym.restype = ul
        x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        x11.XKeysymToKeycode.argtypes = [p, ul]
        x11.XSync.argtypes = [p, i]
        x11.XDisplayKeycodes.argtypes = [p, ctypes.POINTER(i), ctypes.POINTER(i)]
        x11.XGetKeyboardMapping.restype = ctypes.POINTER(ul)
        x11.XGetKeyboardMapping.argtypes = [p, ctypes.c_ubyte, i, ctypes.POINTER(i)]
        x11.XChangeKeyboardMapping.argtypes = [p, i, i, ctypes.POINTER(ul), i]
        x11.XFree.argtypes = [p]
        xtst.XTestFakeKeyEvent.argtypes = [p, ui, i, ul]
        xtst.XTestFakeButtonEvent.argtypes = [p, ui, i, ul]
        xtst.XTestFakeMotionEvent.argtypes = [p, i, i, i, ul]
        self.d = x11.XOpenDisplay(None)
        if not self.d:
            raise RuntimeError("cannot open the display")

    def sync(self):
        self.x11.XSync(self.d, 0)

    def keycode(self, name):
        sym = self.x11.XStringToKeysym(name.encode())
        code = self.x11.XKeysymToKeycode(self.d, sym)
        return code if code else self.spare_keycode(sym)

    def spare_keycode(self, sym):
        """Binds a keycode without keysyms to sym, as a keyboard that has
        the letter would."""
        lo, hi, per = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        self.x11.XDisplayKeycodes(self.d, ctypes.byref(lo), ctypes.byref(hi))
        count = hi.value - lo.value + 1
        syms = self.x11.XGetKeyboardMapping(self.d, lo.value, count, ctypes.byref(per))
        try:
            for k in range(count - 1, -1, -1):
                if all(syms[k * per.value + j] == 0 for j in range(per.value)):
                    row = (ctypes.c_ulong * 2)(sym, sym)
                    self.x11.XChangeKeyboardMapping(self.d, lo.value + k, 2, row, 1)
                    self.sync()
                    time.sleep(0.5)  # the clients take up the new mapping
                    return lo.value + k
        finally:
            self.x11.XFree(syms)
        raise RuntimeError("no spare keycode")

    def tap(self, *names):
        """A chord: the keys pressed in order, released in reverse."""
        codes = [self.keycode(n) for n in names]
        for c in codes:
            self.xtst.XTestFakeKeyEvent(self.d, c, 1, 0)
            self.sync()
        for c in reversed(codes):
            self.xtst.XTestFakeKeyEvent(self.d, c, 0, 0)
            self.sync()
        time.sleep(0.05)

    NAMES = {" ": "space", "[": "bracketleft", "]": "bracketright", '"': "quotedbl",
             ",": "comma", "+": "plus", "*": "asterisk", "\r": "Return", "=": "equal",
             "\u00e9": "eacute"}
    SHIFTED = set('"+*')

    def type(self, text):
        for ch in text:
            name = self.NAMES.get(ch, ch)
            if ch.isupper() or ch in self.SHIFTED:
                self.tap("Shift_L", name)
            else:
                self.tap(name)

    def close(self, window):
        """What a window manager's close box sends: WM_DELETE_WINDOW."""
        x11 = self.x11
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                   ctypes.c_long, ctypes.c_void_p]
        protocols = x11.XInternAtom(self.d, b"WM_PROTOCOLS", 0)
        delete = x11.XInternAtom(self.d, b"WM_DELETE_WINDOW", 0)
        # XClientMessageEvent: type, serial, send_event, display, window,
        # message_type, format, then five longs of data.
        event = ctypes.create_string_buffer(192)
        ClientMessage = 33
        data = struct.pack("@iLiPLLi5l", ClientMessage, 0, 1, 0, window, protocols, 32,
                           delete, 0, 0, 0, 0)
        ctypes.memmove(event, data, len(data))
        x11.XSendEvent(self.d, window, 0, 0, event)
        self.sync()

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.d, -1, x, y, 0)
        self.sync()
        time.sleep(0.05)

    def button(self, b, down):
        self.xtst.XTestFakeButtonEvent(self.d, b, 1 if down else 0, 0)
        self.sync()
        time.sleep(0.05)

    def click(self, x, y, b=1, times=1):
        self.move(x, y)
        for _ in range(times):
            self.button(b, True)
            self.button(b, False)
        time.sleep(0.3)

    def drag(self, x0, y0, x1, y1, steps=12):
        self.move(x0, y0)
        self.button(1, True)
        for k in range(1, steps + 1):
            self.move(x0 + (x1 - x0) * k // steps, y0 + (y1 - y0) * k // steps)
        time.sleep(0.3)
        self.button(1, False)
        time.sleep(0.3)


def close_box(window, top):
    """The close box while a statement runs for ever: it stops the statement
    and zem ends."""
    proc = start(window, top, "type:While[True, 1]\\r")
    deadline = time.monotonic() + 30
    found = None
    while found is None and time.monotonic() < deadline:
        time.sleep(0.5)
        found = find_frame()
    time.sleep(2)  # the statement runs
    shot("running-before-close")
    if found is None:
        proc.kill()
        print("no frame to close")
        return False
    X().close(found[0])
    try:
        status = proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        proc.kill()
        print("the close box did not end a running While[True, 1]")
        return False
    if status != 0:
        print("exit status %d after the close box" % status)
        return False
    return quiet(proc, "the close box")


def find_frame():
    """The X window of the frame "... - ZEM" and its position on the
    display, or None."""
    x = X()
    x11 = x.x11
    ul, p = ctypes.c_ulong, ctypes.c_void_p
    x11.XDefaultRootWindow.restype = ul
    x11.XDefaultRootWindow.argtypes = [p]
    x11.XQueryTree.argtypes = [p, ul, ctypes.POINTER(ul), ctypes.POINTER(ul),
                               ctypes.POINTER(ctypes.POINTER(ul)), ctypes.POINTER(ctypes.c_uint)]
    x11.XFetchName.argtypes = [p, ul, ctypes.POINTER(p)]
    x11.XTranslateCoordinates.argtypes = [p, ul, ul, ctypes.c_int, ctypes.c_int,
                                          ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ul)]
    root = x11.XDefaultRootWindow(x.d)

    def search(window):
        name = ctypes.c_void_p()
        if x11.XFetchName(x.d, window, ctypes.byref(name)) and name.value:
            title = ctypes.string_at(name.value)
            x11.XFree(name)
            if title.endswith(b" - ZEM"):
                return window
        parent, top = ul(), ul()
        children = ctypes.POINTER(ul)()
        count = ctypes.c_uint()
        if not x11.XQueryTree(x.d, window, ctypes.byref(top), ctypes.byref(parent),
                              ctypes.byref(children), ctypes.byref(count)):
            return None
        try:
            for k in range(count.value):
                found = search(children[k])
                if found:
                    return found
        finally:
            if children:
                x11.XFree(children)
        return None

    frame = search(root)
    if not frame:
        return None
    fx, fy, child = ctypes.c_int(), ctypes.c_int(), ul()
    x11.XTranslateCoordinates(x.d, frame, root, 0, 0, ctypes.byref(fx), ctypes.byref(fy),
                              ctypes.byref(child))
    return frame, fx.value, fy.value


def read_ppm(path):
    """A screenshot as its width, height and RGB bytes."""
    subprocess.run(["import", "-window", "root", "-depth", "8", path], check=True)
    with open(path, "rb") as f:
        data = f.read()
    magic, width, height, maxval, pixels = data.split(maxsplit=4)
    return int(width), int(height), pixels


def text_rows(top):
    """The middle rows of the lines of text in the window's text area, top
    down, found in a screenshot: bands of rows with dark pixels at the
    lines' start, below the toolbar."""
    width, height, pixels = read_ppm(os.path.join(top, "rows.ppm"))
    found = find_frame()
    if found is None:
        return []
    _, fx, fy = found
    dark = [y for y in range(fy + 64, min(height, fy + 480))
            if any(sum(pixels[3 * (y * width + x):3 * (y * width + x) + 3]) < 300
                   for x in range(fx + 1, fx + 12))]
    # A glyph may have a blank row inside it (the 5): a line's band ends
    # only at a wider gap.
    bands = []
    for y in dark:
        if bands and y - bands[-1][1] <= 3:
            bands[-1][1] = y
        else:
            bands.append([y, y])
    return [(a + b) // 2 for a, b in bands]


class Session:
    """zem-window with a hook that saves its text whenever the test asks."""

    def __init__(self, window, top, first="", args=(), steps=12):
        self.top = top
        self.n = 0
        parts = [first] if first else []
        for k in range(1, steps + 1):
            parts += ["wait:" + self.path("go", k), "save:" + self.path("saved", k)]
        self.proc = start(window, top, ";".join(parts), args)

    def path(self, what, k):
        return os.path.join(self.top, "%s%d" % (what, k))

    def text(self, name):
        """The window's text after what the test did, with a screenshot."""
        self.n += 1
        time.sleep(0.5)
        shot(name)
        open(self.path("go", self.n), "w").close()
        if not wait_for_file(self.path("saved", self.n), 30):
            return None
        with open(self.path("saved", self.n)) as f:
            return f.read()


def interactive(window, top):
    """Keys and the mouse, as a user has them."""
    session = Session(window, top, "clip:2+3\\n4*5\\n")
    try:
        return drive(session, top)
    finally:
        if session.proc.poll() is None:
            session.proc.kill()


def drive(session, top):
    x = X()
    # Once the window saved its first text, it shows the prompt and the
    # clipboard holds the two lines.
    if session.text("start") != "ZEM1:= << ":
        print("the first prompt did not come")
        return False
    x.move(400, 350)  # the pointer over the text gives it the keys

    # Ctrl+V of LF text: two statements.
    x.tap("Control_L", "v")
    time.sleep(1)
    text = session.text("paste")
    expected = "ZEM1:= << 2+3\n5\nZEM2:= << 4*5\n20\nZEM3:= << "
    if text != expected:
        print("after a paste of LF text: %r" % text)
        return False

    # A double-click selects the result 5; a middle-click types it at the
    # prompt, wherever the pointer is.
    rows = text_rows(top)
    if len(rows) < 5:
        print("text rows: %r" % rows)
        return False
    x.click(4, rows[1], times=2)
    x.click(60, rows[0], b=2)
    text = session.text("middle-click")
    if text != expected + "5":
        print("after a middle-click: %r" % text)
        return False

    # A selection dragged elsewhere stays where it was.
    x.click(8, rows[3], times=2)
    x.drag(8, rows[3], 100, rows[0])
    text = session.text("drag")
    if text != expected + "5":
        print("after a drag: %r" % text)
        return False

    # Alt+F opens the File menu and types nothing; Esc closes it.
    before = read_ppm(os.path.join(top, "before.ppm"))[2]
    x.tap("Alt_L", "f")
    time.sleep(1)
    opened = read_ppm(os.path.join(top, "menu.ppm"))[2]
    shot("alt-f")
    x.tap("Escape")
    text = session.text("menu-closed")
    if opened == before:
        print("Alt+F opened no menu")
        return False
    if text != expected + "5":
        print("after Alt+F: %r" % text)
        return False

    # A letter outside ASCII, typed.
    x.tap("BackSpace")
    x.type('Print["caf\u00e9"]\r')
    time.sleep(1)
    text = session.text("typed-letter")
    if 'ZEM3:= << Print["caf\u00e9"]\n"caf\u00e9"\n' not in text:
        print("after typing caf\u00e9: %r" % text)
        return False

    # Esc while a statement runs stops it; so do Ctrl+Break and Edit >
    # Interrupt.
    for name, stop in (("esc", lambda: x.tap("Escape")),
                       ("ctrl-break", lambda: x.tap("Control_L", "Pause")),
                       ("menu", lambda: (x.tap("Alt_L", "e"), time.sleep(0.5), x.tap("i")))):
        x.type("While[True, 1]\r")
        time.sleep(2)
        shot("running-" + name)
        stop()
        time.sleep(1)
        x.type("6*7\r")
        text = session.text("interrupted-" + name)
        tail = text[text.rfind("While[True, 1]"):]
        if "User interrupt occurred." not in tail or "6*7\n42\n" not in tail:
            print("interrupt by %s: %r" % (name, tail))
            return False

    # SIGTERM ends a statement that would run for ever.
    x.type("While[True, 1]\r")
    time.sleep(1)
    began = time.monotonic()
    session.proc.send_signal(signal.SIGTERM)
    try:
        status = session.proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        session.proc.kill()
        print("SIGTERM did not end a running While[True, 1]")
        return False
    if status != 0 or time.monotonic() - began > 5:
        print("SIGTERM while running: status %d after %.1f s"
              % (status, time.monotonic() - began))
        return False
    return quiet(session.proc, "the interactive session")


def with_file(window, top):
    """zem-window FILE: the file's lines, then the console's output."""
    for name, content in (("one.txt", "a single line"),
                          ("two.txt", "first line\nsecond line\n")):
        path = os.path.join(top, name)
        with open(path, "w") as f:
            f.write(content)
        saved = os.path.join(top, "saved-" + name)
        proc = start(window, top, "save:%s;quit" % saved, [path])
        try:
            proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            proc.kill()
            print("zem-window %s did not end" % name)
            return False
        with open(saved) as f:
            text = f.read()
        lines = content.splitlines()
        if text.splitlines()[:len(lines) + 1] != lines + ["ZEM1:= << "]:
            print("zem-window %s shows %r" % (name, text))
            return False
        if not quiet(proc, "zem-window " + name):
            return False
    return True


def printed_size(pdf):
    """The smallest character advance and line pitch of the printout, in
    points (Courier: 0.6 of the point size wide)."""
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True,
                         capture_output=True, text=True).stdout
    words = re.findall(r'xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]+)<',
                       out)
    advance = min((float(x1) - float(x0)) / len(w.replace("&lt;", "<"))
                  for x0, y0, x1, w in words)
    tops = sorted({float(y0) for _, y0, _, _ in words})
    pitch = min(b - a for a, b in zip(tops, tops[1:]))
    return advance / 0.6, pitch


def text_of_postscript(path, top):
    pdf = os.path.join(top, "printed.pdf")
    subprocess.run(["ps2pdf", path, pdf], check=True)
    return subprocess.run(["pdftotext", pdf, "-"], check=True,
                          capture_output=True, text=True).stdout


def inner(window):
    top = tempfile.mkdtemp(prefix="zem-window-")
    try:
        open(os.path.join(top, "zemini.zem"), "w").close()
        other = os.path.join(top, "other.txt")
        with open(other, "w") as f:
            f.write("opened text\n")
        saved = os.path.join(top, "saved.txt")
        saved2 = os.path.join(top, "saved2.txt")
        printed = os.path.join(top, "printed.ps")
        hook = ";".join(["type:1+2\\r", "print:" + printed, "save:" + saved,
                         "open:" + other, "save:" + saved2])
        proc = start(window, top, hook)
        if not wait_for_file(saved2):
            proc.kill()
            print("the window's commands did not run")
            return 1
        if not screenshot_not_blank(os.path.join(top, "shot.ppm")):
            proc.kill()
            print("the screenshot is blank")
            return 1
        proc.send_signal(signal.SIGTERM)
        try:
            status = proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            proc.kill()
            print("SIGTERM did not end zem-window")
            return 1
        if status != 0:
            print("exit status %d after SIGTERM" % status)
            return 1

        with open(saved) as f:
            text = f.read()
        if not text.startswith("ZEM1:= << 1+2\n") or "\nZEM2:= << " not in text:
            print("saved text: %r" % text)
            return 1
        printed_text = text_of_postscript(printed, top)
        if "ZEM1:= << 1+2" not in printed_text or "ZEM2:= <<" not in printed_text:
            print("printed text: %r" % printed_text)
            return 1
        size, pitch = printed_size(os.path.join(top, "printed.pdf"))
        if size < 8 or pitch < size:
            print("printed at %.1f pt, lines %.1f pt apart" % (size, pitch))
            return 1
        if not quiet(proc, "the first session"):
            return 1
        with open(saved2) as f:
            text = f.read()
        if not text.startswith("opened text\n"):
            print("the opened file did not replace the text: %r" % text)
            return 1

        # A second start remembers the files of the first.
        proc = start(window, top, "open:" + saved + ";quit")
        try:
            status = proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            proc.kill()
            print("quit did not end zem-window")
            return 1
        config = os.path.join(top, "config",
                              "Tarvik Project: Tarvik Command Language", "zem.ini")
        with open(config) as f:
            recent = f.read()
        if "file1=" + saved not in recent or "file2=" + saved2 not in recent:
            print("recent files: %r" % recent)
            return 1
        if not with_file(window, top):
            return 1
        return 0 if close_box(window, top) and interactive(window, top) else 1
    finally:
        shutil.rmtree(top, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zem-window", required=True)
    parser.add_argument("--shots")
    parser.add_argument("--inner", action="store_true")
    args = parser.parse_args()
    window = os.path.abspath(args.zem_window)
    if args.inner:
        global SHOTS
        SHOTS = args.shots
        return inner(window)
    shots = ["--shots", os.path.abspath(args.shots)] if args.shots else []
    return subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1024x768x24",
                           sys.executable, os.path.abspath(__file__),
                           "--zem-window", window, "--inner"] + shots).returncode


if __name__ == "__main__":
    sys.exit(main())
