#!/usr/bin/python3
"""Runs one end-to-end script through the built zem and compares what it
wrote with the script's golden files.

    run_script.py --zem PATH --script DIR/NAME.zem [--regen] [--sanitized]

Beside NAME.zem live:
  NAME.out     the expected standard output (required)
  NAME.err     the expected standard error (absent: empty)
  NAME.status  the expected exit status (absent: 0)
  NAME.opts    options, one key=value a line (absent: defaults):
                 zemini=empty|none   an empty zemini.zem in the working
                                     folder (default), or none at all
                 input=stdin|arg     the script on standard input (default)
                                     or named on the command line
                 timeout=SECONDS     time limit (default 60)
                 memory=MEGABYTES    a cap on zem's address space (none by
                                     default), as `ulimit -v` sets it; such
                                     a script is skipped (status 77) with
                                     --sanitized, since the sanitizers
                                     reserve terabytes of address space at
                                     start-up and no cap leaves room for it
  NAME.files/  copied into the working folder (may hold a zemini.zem)
  NAME.home/   copied into the home folder

zem runs in a fresh temporary folder (under TMPDIR when set): the working
folder work/ and the home folder home/, with HOME set to home/, ZEMLIB and
COMSPEC unset, LC_ALL=C and TZ=UTC. In what zem writes, the paths of the
two folders read as $WORK and $HOME. A golden line that starts with "~~ "
is a regular expression (Python syntax) for the whole line.

With --regen, or ZEM_REGEN_GOLDENS=1 in the environment, the goldens are
written from this run instead of compared; review the diff before keeping
it.
"""

import argparse
import difflib
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile

PATTERN = "~~ "
# The status by which a skipped test tells ctest so (SKIP_RETURN_CODE).
SKIPPED = 77


def read_opts(path):
    opts = {"zemini": "empty", "input": "stdin", "timeout": "60"}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.strip()
                if not line or line.startswith("#"):
                    continue
                key, _, value = line.partition("=")
                opts[key.strip()] = value.strip()
    return opts


def read_text(path):
    if not os.path.exists(path):
        return ""
    with open(path, "rb") as f:
        return f.read().decode("utf-8", errors="surrogateescape")


def write_text(path, text, keep_empty):
    if not text and not keep_empty:
        if os.path.exists(path):
            os.remove(path)
        return
    with open(path, "wb") as f:
        f.write(text.encode("utf-8", errors="surrogateescape"))


def matches(expected, actual):
    """Line by line; pattern lines match by regular expression."""
    exp = expected.split("\n")
    act = actual.split("\n")
    if len(exp) != len(act):
        return False
    for e, a in zip(exp, act):
        if e.startswith(PATTERN):
            if not re.fullmatch(e[len(PATTERN):], a):
                return False
        elif e != a:
            return False
    return True


def show(name, expected, actual):
    diff = difflib.unified_diff(
        expected.split("\n"), actual.split("\n"),
        "expected " + name, "actual " + name, lineterm="")
    print("\n".join(diff))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zem", required=True)
    parser.add_argument("--script", required=True)
    parser.add_argument("--regen", action="store_true")
    parser.add_argument("--sanitized", action="store_true")
    args = parser.parse_args()
    regen = args.regen or os.environ.get("ZEM_REGEN_GOLDENS") == "1"

    base = args.script[:-len(".zem")]
    opts = read_opts(base + ".opts")
    memory_cap = None
    if "memory" in opts:
        if args.sanitized:
            print("skipped: a memory cap leaves no room for the sanitizers")
            return SKIPPED
        memory_cap = int(opts["memory"]) * 1024 * 1024

    def cap_memory():
        resource.setrlimit(resource.RLIMIT_AS, (memory_cap, memory_cap))

    top = tempfile.mkdtemp(prefix="zem-e2e-")
    try:
        work = os.path.join(top, "work")
        home = os.path.join(top, "home")
        if os.path.isdir(base + ".files"):
            shutil.copytree(base + ".files", work)
        else:
            os.mkdir(work)
        if os.path.isdir(base + ".home"):
            shutil.copytree(base + ".home", home)
        else:
            os.mkdir(home)
        zemini = os.path.join(work, "zemini.zem")
        if opts["zemini"] == "empty" and not os.path.exists(zemini):
            open(zemini, "w").close()

        env = dict(os.environ)
        for var in ("ZEMLIB", "COMSPEC"):
            env.pop(var, None)
        env.update({"HOME": home, "LC_ALL": "C", "TZ": "UTC"})

        command = [os.path.abspath(args.zem)]
        stdin = None
        if opts["input"] == "arg":
            shutil.copy(args.script, os.path.join(work, "script.zem"))
            command.append("script.zem")
            stdin = subprocess.DEVNULL
        else:
            stdin = open(args.script, "rb")
        try:
            run = subprocess.run(command, cwd=work, env=env, stdin=stdin,
                                 capture_output=True,
                                 timeout=float(opts["timeout"]),
                                 preexec_fn=cap_memory if memory_cap else None)
        except subprocess.TimeoutExpired:
            print("zem did not finish within %s seconds" % opts["timeout"])
            return 1
        finally:
            if stdin not in (None, subprocess.DEVNULL):
                stdin.close()

        def normal(data):
            text = data.decode("utf-8", errors="surrogateescape")
            return text.replace(work, "$WORK").replace(home, "$HOME")

        out, err, status = normal(run.stdout), normal(run.stderr), run.returncode
    finally:
        shutil.rmtree(top, ignore_errors=True)

    if regen:
        write_text(base + ".out", out, keep_empty=True)
        write_text(base + ".err", err, keep_empty=False)
        write_text(base + ".status", "" if status == 0 else "%d\n" % status,
                   keep_empty=False)
        print("goldens written for " + base)
        return 0

    ok = True
    expected_out = read_text(base + ".out")
    if not matches(expected_out, out):
        ok = False
        show("stdout", expected_out, out)
    expected_err = read_text(base + ".err")
    if not matches(expected_err, err):
        ok = False
        show("stderr", expected_err, err)
    status_text = read_text(base + ".status").strip()
    expected_status = int(status_text) if status_text else 0
    if status != expected_status:
        ok = False
        print("exit status: expected %d, got %d" % (expected_status, status))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
