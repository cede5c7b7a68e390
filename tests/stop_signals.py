#!/usr/bin/env python3
"""One stop signal, as `timeout` or an operator's Ctrl-C sends it, ends every
program within a second, whatever it is waiting for: a key, a file another
station holds, a queue copy, a printer that takes nothing, a program it
runs. The end is 128 + the signal, the report programs' run record says so,
and nothing it was writing is left torn or half-copied.

    stop_signals.py BUILD_DIR

The programs run without a terminal; the state each is in is read from
/proc/PID/syscall (the system call it is blocked in) or from the files it
leaves, never from the clock.
"""
import fcntl
import glob
import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from sweep import Checks, write_sample  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
# System call numbers of x86-64 (asm/unistd_64.h).
POLL = {"7", "271", "0", "23", "270"}      # poll, ppoll, read, select, pselect6
SLEEP = {"35", "230"}                       # nanosleep, clock_nanosleep
# A second, and room for a busy machine.
ALLOWED_SECONDS = 3
checks = Checks()
check = checks.check


def blocked_in(pid):
    try:
        with open(f"/proc/{pid}/syscall") as f:
            return f.read().split()[0]
    except (OSError, IndexError):
        return ""


def has_child(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            return f.read().strip() != ""
    except OSError:
        return False


def wait_until(condition, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.002)
    return False


def start(folder, program, stdin=subprocess.PIPE):
    return subprocess.Popen([os.path.join(BUILD, program)], cwd=folder, stdin=stdin,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)


def recorded_status(folder, program):
    """The exit status the run record of a report program holds, or None."""
    try:
        with open(os.path.join(folder, "TALRUN.VTA"), "rb") as f:
            record = f.read()
    except OSError:
        return None
    ended = record[:8].rstrip() == program.upper().encode() and record[8:9] == b"1"
    return int(record[9:12]) if ended else None


def ends_on_one_signal(process, sig, what, folder=None, program=""):
    """Sends sig once; the program must end with 128 + sig in the time allowed,
    and a report program's run record must say that it ended so."""
    process.send_signal(sig)
    try:
        status = process.wait(ALLOWED_SECONDS)
    except subprocess.TimeoutExpired:
        status = None
    check(status == 128 + sig, f"{what}: one {signal.Signals(sig).name} ends it with {128 + sig} "
          f"(ended with {status})")
    if program.startswith("talsen"):
        recorded = recorded_status(folder, program)
        check(recorded == 128 + sig, f"{what}: its run record says {128 + sig} ({recorded})")
    try:
        os.killpg(process.pid, signal.SIGKILL)  # what it left running, if anything
    except ProcessLookupError:
        pass
    process.wait()


def sample(folder):
    write_sample(BUILD, folder)
    shutil.copy(os.path.join(folder, "ORDER.QUE"), os.path.join(folder, "VENTAS.QUE"))


def waiting_for_a_key(work):
    for program in ("talsen", "talcfg", "talcfg2", "talsen2"):
        folder = os.path.join(work, "key-" + program)
        os.mkdir(folder)
        sample(folder)
        with open(os.path.join(folder, "PLUPRU.BAT"), "w") as f:
            f.write("cp PLUS.TXT ASC-B\n")
        params = {n: open(os.path.join(folder, n), "rb").read() for n in ("PARAME.QUE", "PARAMT.QUE")}
        p = start(folder, program)  # the keyboard is a pipe that stays open and silent
        what = f"{program} waiting for a key"
        if not wait_until(lambda: blocked_in(p.pid) in POLL):
            check(False, f"{what}: never waited for a key")
        ends_on_one_signal(p, signal.SIGTERM, what, folder, program)
        for name, old in params.items():
            check(open(os.path.join(folder, name), "rb").read() == old, f"{what}: {name} kept")


def retrying_a_held_file(work):
    # An executable that runs cannot be opened for writing (ETXTBSY): to the
    # suite a file held by another process, tried again and again.
    folder = os.path.join(work, "held")
    os.mkdir(folder)
    sample(folder)
    holder_path = os.path.join(folder, "PARAME.QUE")
    shutil.copy("/bin/sleep", holder_path)
    holder = subprocess.Popen([holder_path, "60"])
    p = start(folder, "talsen", stdin=subprocess.DEVNULL)
    what = "talsen retrying a file another process holds"
    seen = []
    if wait_until(lambda: blocked_in(p.pid) in SLEEP):
        for _ in range(20):
            seen.append(blocked_in(p.pid))
            time.sleep(0.01)
    # A pause between tries keeps the processor and a share's server free.
    check(sum(state in SLEEP for state in seen) >= 15, f"{what}: pauses between tries ({seen})")
    ends_on_one_signal(p, signal.SIGTERM, what, folder, "talsen")
    holder.kill()
    holder.wait()


def copying_the_queue(work):
    folder = os.path.join(work, "copy")
    os.mkdir(folder)
    sample(folder)
    old = open(os.path.join(folder, "VENTAS.QUE"), "rb").read()
    # A large queue (sparse: it takes no room until copied).
    with open(os.path.join(folder, "ORDER.QUE"), "r+b") as f:
        f.truncate(256 * 1024 * 1024)
    p = start(folder, "talsen", stdin=subprocess.DEVNULL)
    what = "talsen copying the queue"
    caught = wait_until(lambda: glob.glob(os.path.join(folder, "VENTAS.QUE.tarvo-tmp-*")), 20)
    if caught:
        os.kill(p.pid, signal.SIGSTOP)  # held mid-copy until the signal is there
    check(caught, f"{what}: the copy was caught under way")
    p.send_signal(signal.SIGINT)
    os.kill(p.pid, signal.SIGCONT)
    try:
        status = p.wait(ALLOWED_SECONDS)
    except subprocess.TimeoutExpired:
        status = None
        p.kill()
        p.wait()
    check(status == 130, f"{what}: Ctrl-C stops it with 130 (ended with {status})")
    check(recorded_status(folder, "talsen") == 130, f"{what}: its run record says 130")
    check(open(os.path.join(folder, "VENTAS.QUE"), "rb").read() == old, f"{what}: VENTAS.QUE kept whole")
    check(not glob.glob(os.path.join(folder, "*.tarvo-tmp-*")), f"{what}: no temporary file left")


def printing_on_a_blocked_printer(work):
    # LPT1 a named pipe: first with no reader at all, then with a reader that
    # took a few bytes and then stopped (its pipe made small, so it fills).
    F_SETPIPE_SZ = 1031
    for program, reader in [(p, r) for p in ("talsen", "talsen2", "talsen6") for r in (False, True)]:
        folder = os.path.join(work, f"printer-{program}-{reader}")
        os.mkdir(folder)
        sample(folder)
        lpt1 = os.path.join(folder, "LPT1")
        os.mkfifo(lpt1)
        held = None
        if reader:
            held = os.open(lpt1, os.O_RDONLY | os.O_NONBLOCK)
            fcntl.fcntl(held, F_SETPIPE_SZ, 4096)
        p = start(folder, program, stdin=subprocess.DEVNULL)
        what = f"{program} printing on a printer " + ("that stopped taking bytes" if reader else "nobody reads")
        # With no keyboard, the only wait that blocks is the printer's.
        if not wait_until(lambda: blocked_in(p.pid) in POLL):
            check(False, f"{what}: never waited for the printer")
        ends_on_one_signal(p, signal.SIGTERM, what, folder, program)
        if held is not None:
            os.close(held)


def running_a_program(work):
    for n in (2, 3, 4, 5, 6):
        program = f"talsen{n}"
        folder = os.path.join(work, "child-" + program)
        os.mkdir(folder)
        sample(folder)
        with open(os.path.join(folder, "PLUPRU.BAT"), "w") as f:
            f.write("sleep 30\n")
        p = start(folder, program, stdin=subprocess.DEVNULL)
        what = f"{program} running PLUPRU.BAT"
        if not wait_until(lambda: has_child(p.pid)):
            check(False, f"{what}: never ran it")
        ends_on_one_signal(p, signal.SIGTERM, what, folder, program)


def main():
    if not os.path.exists(f"/proc/{os.getpid()}/syscall"):
        print("SKIPPED: /proc/PID/syscall is missing")
        return 77
    def steps(work):
        waiting_for_a_key(work)
        retrying_a_held_file(work)
        copying_the_queue(work)
        printing_on_a_blocked_printer(work)
        running_a_program(work)
    return checks.run_in_scratch("stop-signals-", steps)


if __name__ == "__main__":
    sys.exit(main())
