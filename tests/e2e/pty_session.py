#!/usr/bin/python3
"""zem as a user at a terminal sees it: on a pseudo-terminal, a line edited
with the left arrow runs as edited, the terminal is in raw mode only while
zem waits for keys, Ctrl-D ends zem with status 0, and the terminal mode
afterwards is the one it had before.

    pty_session.py --zem PATH
"""

import argparse
import fcntl
import os
import select
import shutil
import subprocess
import sys
import tempfile
import termios
import time


class Session:
    def __init__(self, zem, cwd, env):
        self.master, self.slave = os.openpty()
        self.before = termios.tcgetattr(self.slave)

        def controlling_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.proc = subprocess.Popen(
            [zem], cwd=cwd, env=env, stdin=self.slave, stdout=self.slave,
            stderr=self.slave, preexec_fn=controlling_terminal)
        self.screen = b""

    def type(self, keys):
        os.write(self.master, keys)

    def wait_for(self, text, seconds=30):
        """Reads the screen until it holds text; False on timeout."""
        deadline = time.monotonic() + seconds
        while text not in self.screen:
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                try:
                    self.screen += os.read(self.master, 4096)
                except OSError:
                    return text in self.screen
        return True

    def mode(self):
        return termios.tcgetattr(self.slave)


def fail(session, why):
    print(why)
    print("screen: %r" % session.screen)
    session.proc.kill()
    return 1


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
        return 0
    finally:
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
