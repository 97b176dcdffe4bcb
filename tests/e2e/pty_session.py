#!/usr/bin/python3
"""zem as a user at a terminal sees it: on a pseudo-terminal, a line edited
with the left arrow runs as edited, the terminal is in raw mode only while
zem waits for keys, Ctrl-D ends zem with status 0, and the terminal mode
afterwards is the one it had before. SIGTERM and SIGHUP sent while a
statement runs that would never end stop it at once, and zem ends with
status 0, the terminal mode restored.

    pty_session.py --zem PATH
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time

from ptyterm import PtySession


class Session(PtySession):
    def __init__(self, zem, cwd, env):
        super().__init__([zem], cwd, env, keep_terminal=True)



def fail(session, why):
    print(why)
    print("screen: %r" % session.screen)
    session.proc.kill()
    return 1


def interrupted_by(zem, top, env, sig):
    """Runs a statement that never ends, sends sig and checks that zem stops
    it and ends; 0 when it does."""
    s = Session(zem, top, env)
    if not s.wait_for(b"ZEM1:= << "):
        return fail(s, "no first prompt")
    s.type(b"While[True, 0]\r")
    if not s.wait_for(b"While[True, 0]\r\n"):
        return fail(s, "the statement was not taken")
    # The statement runs once the terminal is back in the user's mode.
    deadline = time.monotonic() + 10
    while s.mode()[3] & termios.ICANON == 0:
        if time.monotonic() > deadline:
            return fail(s, "the statement did not start")
        time.sleep(0.01)
    time.sleep(0.2)
    s.proc.send_signal(sig)
    try:
        status = s.proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        return fail(s, "%s did not stop the running statement" % sig.name)
    s.wait_for(b"User interrupt occurred.", seconds=1)
    if b"EXCEPTION: User interrupt occurred." not in s.screen:
        return fail(s, "no interrupt reported after %s" % sig.name)
    if status != 0:
        return fail(s, "exit status %d after %s" % (status, sig.name))
    if s.mode() != s.before:
        return fail(s, "terminal mode not restored after %s" % sig.name)
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zem", required=True)
    args = parser.parse_args()

    top = tempfile.mkdtemp(prefix="zem-pty-")
    try:
        open(os.path.join(top, "zemini.zem"), "w").close()
        env = dict(os.environ)
        for var in ("ZEMLIB", "COMSPEC"):
            env.pop(var, None)
        env.update({"HOME": top, "LC_ALL": "C", "TZ": "UTC", "TERM": "xterm"})
        s = Session(os.path.abspath(args.zem), top, env)

        if not s.wait_for(b"ZEM1:= << "):
            return fail(s, "no first prompt")
        lflag = s.mode()[3]
        if lflag & termios.ICANON or lflag & termios.ECHO:
            return fail(s, "terminal not in raw mode while zem waits for keys")
        if not lflag & termios.ISIG:
            return fail(s, "signal keys switched off")

        # 12, left arrow, 3, Enter: the statement 132 runs.
        s.type(b"12\x1b[D3\r")
        if not s.wait_for(b"ZEM1:= << 12\b32\b\r\n"):
            return fail(s, "edited line not echoed as expected")
        if not s.wait_for(b"ZEM2:= << "):
            return fail(s, "no second prompt")
        # The edited text, not the keys as typed, reached the parser.
        if b"parse error" in s.screen:
            return fail(s, "the edited statement did not parse")

        # Home and PgUp are dropped whole: nothing is typed, no "~".
        s.type(b"\x1b[H\x1b[5~7\r")
        if not s.wait_for(b"ZEM3:= << "):
            return fail(s, "no third prompt")
        if b"~" in s.screen:
            return fail(s, "a dropped key sequence left text")

        s.type(b"\x04")
        try:
            status = s.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            return fail(s, "Ctrl-D did not end zem")
        if status != 0:
            return fail(s, "exit status %d after Ctrl-D" % status)
        if s.mode() != s.before:
            return fail(s, "terminal mode not restored")

        for sig in (signal.SIGTERM, signal.SIGHUP):
            if interrupted_by(os.path.abspath(args.zem), top, env, sig) != 0:
                return 1
        return 0
    finally:
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
