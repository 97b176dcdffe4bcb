#!/usr/bin/python3
"""`make run` as a user at a terminal sees it: make ends as zem ended (0,
or make's "Error n" for zem's status n), also after a Ctrl-C in the
session (at the prompt, or stopping a running statement), which reaches zem
alone.

    make_run.py --make PATH --makefile PATH --build DIR

The build is taken as it stands (make's -o build), so only the run recipe
runs.
"""

import argparse
import os
import shutil
import sys
import tempfile
import time

from ptyterm import PtySession


class Session(PtySession):
    def status(self):
        """make's exit status; None when it does not end."""
        deadline = time.monotonic() + 30
        while self.proc.poll() is None and time.monotonic() < deadline:
            # Keep the terminal drained so that nothing blocks on output.
            self.read_some(0.1)
        return self.proc.poll()


# (what the session does, its keys as (keys, screen text to wait for)
# steps, the status make must end with, what make says last)
CASES = [
    ("Ctrl-C at the prompt, then Ctrl-D",
     [(b"\x03", None), (b"1+1\r", b"ZEM2:= << "), (b"\x04", None)], 0, None),
    ("Ctrl-C stopping a statement, then Quit[3]",
     [(b"For[i := 1, i > 0, i := i + 1, i]\r", None),
      (b"\x03", b"User interrupt occurred."), (b"Quit[3]\r", None)], 2, b"run] Error 3\r\n"),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--make", required=True)
    parser.add_argument("--makefile", required=True)
    parser.add_argument("--build", required=True)
    args = parser.parse_args()

    failures = 0
    for name, steps, expected, last in CASES:
        top = tempfile.mkdtemp(prefix="zem-make-run-")
        try:
            open(os.path.join(top, "zemini.zem"), "w").close()
            env = dict(os.environ)
            for var in ("ZEMLIB", "COMSPEC", "MAKEFLAGS", "MFLAGS", "MAKELEVEL"):
                env.pop(var, None)
            env.update({"HOME": top, "LC_ALL": "C", "TZ": "UTC", "TERM": "xterm"})
            s = Session([args.make, "-s", "-f", os.path.abspath(args.makefile), "-o", "build",
                         "run", "BUILD=" + os.path.abspath(args.build)], top, env)
            ok = s.wait_for(b"ZEM1:= << ")
            for keys, text in steps:
                if not ok:
                    break
                # Let zem reach its wait for keys (or its loop) first.
                time.sleep(0.3)
                s.type(keys)
                if text is not None:
                    ok = s.wait_for(text)
            status = s.status() if ok else None
            if status != expected or (last is not None and not s.screen.endswith(last)):
                print("%s: make ended with %r, not %d" % (name, status, expected))
                print("screen: %r" % s.screen)
                failures += 1
            if s.proc.poll() is None:
                s.proc.kill()
                s.proc.wait()
        finally:
            shutil.rmtree(top, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
