#!/usr/bin/python3
"""Runs the example of every entry of one manual source file through the
built zem and fails on any error it reports.

    manual_examples.py --zem PATH --manual doc/FAMILY.man [--show]

An entry's example is the block that follows a body line "Example:": the
lines from the next "\\bd" line to the "\\ed" that closes it, one statement
a line. Every entry has one. Each example runs on its own, as a user would
type it into a fresh zem: in an empty temporary folder with an empty
zemini.zem, HOME set to an empty folder, ZEMLIB unset, LC_ALL=C, TZ=UTC.

It fails when zem exits with a status other than 0, writes to standard
error, or prints a line of an error or warning ("ERROR", "EXCEPTION",
"parse error", "In function ...", "ZEM Warning"). An example line must
print as it is written, so it holds no mark-up.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

ERROR_LINE = re.compile(r"^(ERROR|EXCEPTION|parse error|In function |ZEM Warning|WARNING)")
MARKUP = re.compile(r"\\(bd|ed|item|tt|em|verb)|\$")
HEADER = re.compile(r"^([A-Za-z]+)\[")


def entries(lines):
    """(name, header line number, body lines) for each entry."""
    found = []
    depth = 0
    current = None
    for number, line in enumerate(lines, 1):
        if depth == 0:
            m = HEADER.match(line)
            if m:
                current = (m.group(1), number, [])
                found.append(current)
                continue
        if line.startswith("\\bd"):
            depth += 1
        if depth > 0 and current is not None:
            current[2].append(line)
        if line.startswith("\\ed"):
            depth -= 1
    return found


def example(body):
    """The statements of the body's example, or None when it has none."""
    for i, line in enumerate(body):
        if line.strip() != "Example:":
            continue
        if i + 1 >= len(body) or not body[i + 1].startswith("\\bd"):
            return None
        statements = []
        depth = 0
        for text in body[i + 1:]:
            if text.startswith("\\bd"):
                depth += 1
            elif text.startswith("\\ed"):
                depth -= 1
                if depth == 0:
                    return statements
            elif text.strip():
                statements.append(text.strip())
        return None
    return None


def run(zem, statements):
    with tempfile.TemporaryDirectory(prefix="zem-manual-") as top:
        work = os.path.join(top, "work")
        home = os.path.join(top, "home")
        os.mkdir(work)
        os.mkdir(home)
        open(os.path.join(work, "zemini.zem"), "w").close()
        env = {k: v for k, v in os.environ.items() if k not in ("ZEMLIB", "COMSPEC")}
        env.update({"HOME": home, "LC_ALL": "C", "TZ": "UTC"})
        script = "".join(s + "\n" for s in statements)
        return subprocess.run([zem], input=script.encode(), cwd=work, env=env,
                              capture_output=True, timeout=60)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zem", required=True)
    parser.add_argument("--manual", required=True)
    parser.add_argument("--show", action="store_true",
                        help="print what every example writes")
    args = parser.parse_args()
    with open(args.manual, encoding="utf-8") as f:
        lines = f.read().split("\n")
    found = entries(lines)
    if not found:
        print(f"{args.manual}: no entries")
        return 1
    failures = 0
    for name, number, body in found:
        statements = example(body)
        where = f"{args.manual}:{number}: {name}"
        if not statements:
            print(f"{where}: no example")
            failures += 1
            continue
        marked = [s for s in statements if MARKUP.search(s)]
        if marked:
            print(f"{where}: example line with mark-up: {marked[0]}")
            failures += 1
            continue
        result = run(os.path.abspath(args.zem), statements)
        out = result.stdout.decode("utf-8", errors="replace")
        err = result.stderr.decode("utf-8", errors="replace")
        bad = [l for l in out.split("\n") if ERROR_LINE.match(l)]
        if args.show:
            print(f"==== {where}\n{out}{err}")
        if result.returncode != 0 or err or bad:
            failures += 1
            print(f"{where}: the example fails (status {result.returncode})")
            print("---- output\n" + out + ("---- error\n" + err if err else ""))
    print(f"{len(found)} entries, {failures} failing")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
