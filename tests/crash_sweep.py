#!/usr/bin/env python3
"""The crash sweep: programs killed with SIGKILL at points of a run on the
sample installation, on the real file system.

After each kill the inventory files and ORDER.QUE are byte for byte as they
were, VENTAS.QUE and the parameter files hold their old bytes or their new
ones and never a mixture; the run record says "running" unless the run had
ended, and talcsv writes figures only when they are those of a clean run;
then the program runs again, and that run leaves no temporary file and prints
what a clean run prints.

    crash_sweep.py BUILD_DIR [POINTS]

POINTS (or TARVO_CRASH_POINTS) is how many kill points each program gets,
spread evenly over the system calls of its run; 0 takes every system call.
"""
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from sweep import Checks, write_sample  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
POINTS = int(sys.argv[2] if len(sys.argv) > 2 else os.environ.get("TARVO_CRASH_POINTS", "40"))
TRACER = os.path.join(BUILD, "kill_at_syscall")
ESC = b"\x1b"

INPUTS = ["KALDER.PRU", "ABINS001.ALM", "ABREC001.ALM", "ABCON001.ALM", "ABAUX001.ALM",
          "ABCTL001.ALM", "ABCMP001.ALM", "ABEXI001.ALM", "ABLCC001.ALM", "ABSUB001.ALM",
          "ORDER.QUE", "PLUS.TXT"]
# Each program, the keys it reads, the files that it may replace whole, and
# the table of talcsv that shows its figures.
PROGRAMS = [
    ("talsen", b"", ["VENTAS.QUE"], "ventas"),
    ("talsen2", b"", ["VENTAS.QUE"], "grupos"),
    ("talcfg", b"01015\r" + ESC, ["PARAME.QUE"], None),
    ("talcfg2", b"0LA FONDA\rCAJA1\r12\r" + ESC, ["PARAMT.QUE"], None),
]
checks = Checks()


def check(condition, what):
    checks.check(condition, what, quiet=True)  # thousands of checks: failures only


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def paper(folder):
    """What the run printed, the time of day masked: a rerun comes later."""
    printed = read(os.path.join(folder, "LPT1"))
    return None if printed is None else re.sub(rb"\d\d:\d\d:\d\d", b"hh:mm:ss", printed)


def make_template(folder):
    write_sample(BUILD, folder)
    # Yesterday's queue: a whole, shorter copy, so that old and new differ.
    order = read(os.path.join(folder, "ORDER.QUE"))
    with open(os.path.join(folder, "VENTAS.QUE"), "wb") as f:
        f.write(order[: 128 * 40])


# The leak checker of a sanitizer build cannot work under a tracer; the
# other whole-program tests look for leaks.
TRACED_ENV = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")


def run(folder, program, keys, kill_at):
    """The exit status, and the system calls made when kill_at is 0."""
    done = subprocess.run([TRACER, str(kill_at), os.path.join(BUILD, program)], cwd=folder,
                          input=keys, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          timeout=60, env=TRACED_ENV)
    calls = done.stderr.decode().strip().splitlines()
    return done.returncode, int(calls[-1]) if kill_at == 0 and calls else 0


def talcsv(folder, table):
    done = subprocess.run([os.path.join(BUILD, "talcsv"), table], cwd=folder, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=60)
    return done.returncode, done.stdout


def sweep(template, work, program, keys, replaced, table):
    base = os.path.join(work, "clean-" + program)
    shutil.copytree(template, base)
    status, calls = run(base, program, keys, 0)
    if status == 125:
        print("SKIPPED: this machine does not let a program be traced")
        sys.exit(77)
    check(status == 0, f"{program}: the clean run ended with {status}")
    clean_paper = paper(base)
    clean_table = talcsv(base, table) if table else None
    if table:
        check(clean_table[0] == 0, f"{program}: talcsv {table} after the clean run ended with {clean_table[0]}")
    new = {name: read(os.path.join(base, name)) for name in replaced}
    points = range(1, calls + 1) if POINTS == 0 else sorted(
        {1 + (i * (calls - 1)) // max(POINTS - 1, 1) for i in range(POINTS)})
    temporaries_left = 0
    refused = 0
    for point in points:
        folder = os.path.join(work, f"{program}-{point}")
        shutil.copytree(template, folder)
        what = f"{program} killed at system call {point} of {calls}"
        run(folder, program, keys, point)
        if any(".tarvo-tmp-" in name for name in os.listdir(folder)):
            temporaries_left += 1
        for name in INPUTS:
            check(read(os.path.join(folder, name)) == read(os.path.join(template, name)),
                  f"{what}: {name} changed")
        for name in replaced:
            now = read(os.path.join(folder, name))
            check(now in (read(os.path.join(template, name)), new[name]),
                  f"{what}: {name} is torn")
        if table:
            record = read(os.path.join(folder, "TALRUN.VTA"))
            status, out = talcsv(folder, table)
            # Figures come out only when they are the clean run's.
            check(status == 1 or (status, out) == clean_table, f"{what}: talcsv {table} wrote other figures")
            if record is not None and record[8:9] == b"0":
                check(status == 1, f"{what}: the record says running, yet talcsv {table} ended with {status}")
            refused += status == 1
        if os.path.exists(os.path.join(folder, "LPT1")):
            os.remove(os.path.join(folder, "LPT1"))
        status, _ = run(folder, program, keys, -1)
        check(status == 0, f"{what}: the next run ended with {status}")
        left = sorted(set(os.listdir(folder)) - set(os.listdir(base)))
        check(not left, f"{what}: the next run left {left}")
        check(paper(folder) == clean_paper,
              f"{what}: the next run printed other than a clean run")
        for name in replaced:
            check(read(os.path.join(folder, name)) == new[name], f"{what}: the next run's {name} differs")
        shutil.rmtree(folder)
    print(f"{program}: {len(points)} kill points of {calls} system calls; "
          f"{temporaries_left} kills left a temporary file" +
          (f"; talcsv refused the figures of {refused}" if table else ""))


def main():
    def steps(work):
        template = os.path.join(work, "template")
        os.mkdir(template)
        make_template(template)
        for program, keys, replaced, table in PROGRAMS:
            sweep(template, work, program, keys, replaced, table)
    return checks.run_in_scratch("crash-sweep-", steps)


if __name__ == "__main__":
    sys.exit(main())
