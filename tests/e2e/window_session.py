#!/usr/bin/python3
"""zem-window under a virtual display: the frame shows its first prompt (a
screenshot of the display is not blank), typed statements run, the buffer
prints to a PostScript file without a dialog and holds the text, Save and
Open round-trip the text, the recent files are remembered across two starts,
and SIGTERM ends the program cleanly.

    window_session.py --zem-window PATH

Runs itself again under `xvfb-run -a`; the test commands reach the window
through its ZEM_WINDOW_HOOK.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time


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


def start(window, top, hook):
    env = dict(os.environ)
    env.update({"HOME": top, "XDG_CONFIG_HOME": os.path.join(top, "config"),
                "LC_ALL": "C", "TZ": "UTC", "ZEM_WINDOW_HOOK": hook})
    env.pop("ZEMLIB", None)
    return subprocess.Popen([window], cwd=top, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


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
        return 0
    finally:
        shutil.rmtree(top, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zem-window", required=True)
    parser.add_argument("--inner", action="store_true")
    args = parser.parse_args()
    window = os.path.abspath(args.zem_window)
    if args.inner:
        return inner(window)
    return subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1024x768x24",
                           sys.executable, os.path.abspath(__file__),
                           "--zem-window", window, "--inner"]).returncode


if __name__ == "__main__":
    sys.exit(main())
