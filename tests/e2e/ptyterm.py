"""A program on a pseudo-terminal of its own, as a user at a terminal runs
it: the program's standard streams are the terminal, which is also its
controlling terminal, so that keys like Ctrl-C arrive as they would."""

import fcntl
import os
import select
import subprocess
import termios
import time


class PtySession:
    def __init__(self, command, cwd, env, keep_terminal=False):
        """Starts command on a new terminal. keep_terminal keeps our end of
        the terminal's slave side open, so its mode can be read later."""
        self.master, slave = os.openpty()
        # The mode the terminal had before the program could change it.
        self.before = termios.tcgetattr(slave)

        def controlling_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.proc = subprocess.Popen(
            command, cwd=cwd, env=env, stdin=slave, stdout=slave, stderr=slave,
            preexec_fn=controlling_terminal)
        if keep_terminal:
            self.slave = slave
        else:
            os.close(slave)
            self.slave = None
        self.screen = b""

    def type(self, keys):
        os.write(self.master, keys)

    def read_some(self, seconds):
        """Adds what the program writes within seconds to the screen; False
        once the terminal is closed."""
        ready, _, _ = select.select([self.master], [], [], seconds)
        if ready:
            try:
                self.screen += os.read(self.master, 4096)
            except OSError:
                return False
        return True

    def wait_for(self, text, seconds=30):
        """Reads the screen until it holds text; False on timeout."""
        deadline = time.monotonic() + seconds
        while text not in self.screen:
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            if not self.read_some(left):
                return text in self.screen
        return True

    def mode(self):
        """The terminal's mode now (needs keep_terminal)."""
        return termios.tcgetattr(self.slave)
