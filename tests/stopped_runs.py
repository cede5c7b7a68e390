#!/usr/bin/env python3
"""Report programs stopped at random points of a large run, on the real file
system, and talcsv after them: the run record says how each run ended, and
talcsv refuses the figures of every run that did not end whole (status 1, a
line on standard error that names the program, the status and the signal),
while --parcial writes them marked as partial. A run that ended before its
stop gives the whole figures.

    stopped_runs.py BUILD_DIR [SALES]

The installation comes from build/make_installation (SALES sales, 300,000
unless given; TARVO_STOP_SEED fixes the points). The stops come through the
crash sweep's tracer at a system call drawn at random: SIGTERM, and SIGKILL,
after which the record still says "running".
"""
import csv
import io
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from sweep import Checks  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
SALES = int(float(sys.argv[2])) if len(sys.argv) > 2 else 300000
SEED = int(os.environ.get("TARVO_STOP_SEED", random.randrange(1 << 30)))
TRACER = os.path.join(BUILD, "kill_at_syscall")
SIGKILL, SIGTERM = 9, 15
checks = Checks()
check = checks.check
TRACED_ENV = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")


def traced(folder, program, signal, at):
    """Runs the program, sent the signal at system call `at` (0: none);
    the exit status and, without a signal, the count of system calls."""
    done = subprocess.run([TRACER, "--signal", str(signal), str(at), os.path.join(BUILD, program)], cwd=folder,
                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          timeout=120, env=TRACED_ENV)
    lines = done.stderr.decode().strip().splitlines()
    return done.returncode, int(lines[-1]) if at == 0 and lines else 0


def talcsv(folder, *arguments):
    done = subprocess.run([os.path.join(BUILD, "talcsv"), *arguments], cwd=folder,
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    return done.returncode, done.stdout.decode(), done.stderr.decode()


def record(folder):
    with open(os.path.join(folder, "TALRUN.VTA"), "rb") as f:
        return f.read().decode("ascii")


def grand_total(table):
    rows = list(csv.reader(io.StringIO(table)))
    return sum(float(row[-1] or 0) for row in rows[1:])


def stops_of(folder, program, table, whole, calls, rng):
    """Stops the program at random system calls, each followed by talcsv.
    Whatever the point, a record that says "ended, 0" stands beside the
    whole figures (a stop at the very start, before the program heeds
    signals, leaves the last run's record and work files as they were)."""
    name = program.upper().ljust(8)
    points = [(SIGTERM, rng.randrange(1, calls + 1)) for _ in range(4)]
    points.append((SIGKILL, rng.randrange(calls // 4, calls)))
    for signal, at in points:
        what = f"{program} sent signal {signal} at system call {at} of {calls}"
        before = (record(folder), talcsv(folder, table))
        status, _ = traced(folder, program, signal, at)
        check(status in (128 + signal, 0), f"{what}: it ended with {status}")
        rec = record(folder)
        plain = talcsv(folder, table)
        marked = talcsv(folder, table, "--parcial")
        if rec.startswith(name + "1000"):
            check(plain == (0, whole, "") and marked == plain,
                  f"{what}: the record says 0 ({status}), and the whole figures are written")
            continue
        if signal == SIGKILL and rec == before[0]:
            # Killed before the run wrote its record (it waits for the
            # folder first): the last run's record still tells how the
            # files were left, and talcsv answers as it did.
            check(plain == before[1], f"{what}: killed before the run began, talcsv answers as before")
            continue
        if signal == SIGKILL:
            check(rec.startswith(name + "0   "), f"{what}: the record says running ({rec!r})")
            how = f"{program}, started at "
        else:
            check(rec.startswith(name + "1143"), f"{what}: the record says 143 ({rec!r})")
            how = f"{program} was stopped by signal 15 (SIGTERM), status 143, at "
        check(plain[0] == 1 and plain[1] == "" and
              plain[2].startswith("talcsv: not the figures of a whole run: " + how),
              f"{what}: talcsv {table} refuses with status 1 ({plain[2].strip()})")
        rows = list(csv.reader(io.StringIO(marked[1])))
        check(marked[0] == 0 and len(rows) >= 2 and rows[0][0] == "PARCIAL" and rows[0][1].startswith(how)
              and rows[1][0] in ("CONCEPTO", "PLU") and marked[2].startswith("talcsv: partial figures: " + how),
              f"{what}: --parcial marks the table ({rows[0] if rows else marked})")
        print(f"    total of the partial figures {grand_total(marked[1].partition(chr(10))[2]):,.2f}"
              f" against {grand_total(whole):,.2f} for the whole run")


def steps(work):
    print(f"seed {SEED} (TARVO_STOP_SEED), {SALES} sales")
    rng = random.Random(SEED)
    subprocess.run([os.path.join(BUILD, "make_installation"), work, "--sales", str(SALES), "--plus",
                    "2000", "--concepts", "3000", "--ingredients", "6000", "--depth", "2"],
                   check=True, stdout=subprocess.DEVNULL)
    for program, table in (("talsen", "ventas"), ("talsen2", "grupos")):
        status, calls = traced(work, program, SIGKILL, 0)
        if status == 125:
            print("SKIPPED: this machine does not let a program be traced")
            sys.exit(77)
        check(status == 0, f"{program}: the whole run ended with {status}")
        whole = talcsv(work, table)
        check(whole[0] == 0 and whole[2] == "", f"{program}: talcsv {table} writes the whole run's figures")
        stops_of(work, program, table, whole[1], calls, rng)


if __name__ == "__main__":
    sys.exit(checks.run_in_scratch("stopped-runs-", steps))
