#!/usr/bin/env python3
"""talhist as a station runs it, on the SQLite file of the station folder:
killed with SIGKILL at a spread of system calls of a save (the day is then
absent or whole, an earlier save of it whole), a file another writer holds
(the save waits for it), a database this user may not write, and a folder
with no run.

    talhist_test.py BUILD_DIR [POINTS]

POINTS (or TARVO_CRASH_POINTS, 30 by default) is how many kill points the
save gets, spread over its system calls."""
import csv
import io
import os
import pwd
import shutil
import sqlite3
import struct
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from station_days import Station, iso, scratch  # noqa: E402

BUILD = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else "build"
POINTS = int(sys.argv.pop(1) if len(sys.argv) > 1 else os.environ.get("TARVO_CRASH_POINTS", "30"))
TRACER = os.path.join(BUILD, "kill_at_syscall")
# The leak check of a sanitizer build cannot run under the tracer.
def traced_env(env):
    return dict(env, ASAN_OPTIONS=env.get("ASAN_OPTIONS", "") + ":detect_leaks=0")


class TalhistOnAStation(unittest.TestCase):
    def setUp(self):
        self.work = scratch("talhist_test.")
        self.station = Station(BUILD, self.work.name)
        self.db = os.path.join(self.station.folder, "TALHIST.DB")

    def tearDown(self):
        self.work.cleanup()

    def sales(self, day):
        """The day's sales as CSV, or None when the day is not stored."""
        status, out, err = self.station.talhist("ventas", "--csv", "--desde", iso(day), "--hasta", iso(day))
        if status == 1 and "no run of talsen" in err:
            return None
        self.assertEqual(status, 0, err)
        return out

    def test_a_save_killed_anywhere_leaves_the_day_whole_or_as_it_was(self):
        s = self.station
        s.run_day("120126")
        self.assertEqual(s.talhist("guardar")[0], 0)
        first = self.sales("120126")
        # The second day counted from part of its queue and saved; then the
        # whole day again, whose save replaces the partial one.
        s.run_day("120226", queue_records=60)
        self.assertEqual(s.talhist("guardar")[0], 0)
        partial = self.sales("120226")
        saved = os.path.join(self.work.name, "saved.db")
        shutil.copyfile(self.db, saved)
        s.run_day("120226")
        counted = subprocess.run([TRACER, "0", s.tool("talhist"), "guardar"], cwd=s.folder, env=traced_env(s.env),
                                 stdin=subprocess.DEVNULL, capture_output=True)
        self.assertEqual(counted.returncode, 0, counted.stderr)
        whole = self.sales("120226")
        self.assertNotEqual(whole, partial)
        calls = int(counted.stderr.decode().strip().split()[-1])
        points = sorted({1 + (calls - 1) * i // max(1, POINTS - 1) for i in range(POINTS)})
        seen = {"old": 0, "new": 0}
        for point in points:
            shutil.copyfile(saved, self.db)
            for leftover in ("-journal", "-wal", "-shm"):
                if os.path.exists(self.db + leftover):
                    os.unlink(self.db + leftover)
            killed = subprocess.run([TRACER, str(point), s.tool("talhist"), "guardar"], cwd=s.folder,
                                    env=traced_env(s.env), stdin=subprocess.DEVNULL, capture_output=True)
            now = self.sales("120226")
            self.assertIn(now, (partial, whole), f"killed at call {point} of {calls}: the day is torn")
            seen["old" if now == partial else "new"] += 1
            self.assertEqual(self.sales("120126"), first, f"killed at call {point}: the first day changed")
            check = sqlite3.connect(self.db).execute("PRAGMA integrity_check").fetchone()[0]
            self.assertEqual(check, "ok", f"killed at call {point}")
            if killed.returncode == 0:
                self.assertEqual(now, whole)
        # A kill at the first calls leaves the old save, the last calls the new.
        self.assertGreater(seen["old"], 0)
        self.assertGreater(seen["new"], 0)
        # The next save after a kill is a clean one.
        self.assertEqual(s.talhist("guardar")[0], 0)
        self.assertEqual(self.sales("120226"), whole)

    def test_a_file_another_writer_holds_is_waited_for(self):
        s = self.station
        s.run_day("120126")
        self.assertEqual(s.talhist("guardar")[0], 0)
        s.run_day("120226")
        other = sqlite3.connect(self.db, isolation_level=None)
        other.execute("BEGIN IMMEDIATE")
        save = subprocess.Popen([s.tool("talhist"), "guardar"], cwd=s.folder, env=s.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        time.sleep(1.5)
        self.assertIsNone(save.poll(), "the save did not wait for the other writer")
        other.execute("COMMIT")
        other.close()
        out, err = save.communicate(timeout=60)
        self.assertEqual(save.returncode, 0, err)
        self.assertIn(b"saved: talsen of 2026-12-02", out)
        self.assertIsNotNone(self.sales("120226"))

    def test_a_database_this_user_may_not_write_gives_reports_and_refuses_saves(self):
        s = self.station
        s.run_day("120126")
        self.assertEqual(s.talhist("guardar")[0], 0)
        s.run_day("120226")
        prefix = ()
        if os.geteuid() == 0:
            # Root writes any file: the tools run as nobody, who may read the
            # folder but not write it or the history.
            for top, dirs, files in os.walk(self.work.name):
                for name in dirs + files:
                    os.chmod(os.path.join(top, name), 0o755 if name in dirs else 0o644)
            os.chmod(self.work.name, 0o755)
            prefix = ("runuser", "-u", pwd.getpwuid(65534).pw_name, "--")
        else:
            os.chmod(self.db, 0o444)
            os.chmod(s.folder, 0o555)
        try:
            status, out, err = s.talhist("guardar", prefix=prefix)
            self.assertEqual(status, 4, err)
            self.assertIn("readonly database", err)
            status, out, err = s.talhist("ventas", "--csv", prefix=prefix)
            self.assertEqual(status, 0, err)
            self.assertIn(b"CONCEPTO", out)
        finally:
            os.chmod(s.folder, 0o755)

    def test_a_folder_with_no_run_and_hostile_names(self):
        s = self.station
        status, out, err = s.talhist("guardar")
        self.assertEqual(status, 1)
        self.assertIn("TALRUN.VTA is missing", err)
        self.assertFalse(os.path.exists(self.db), "a refused save made the history")
        s.run_day("120126")
        name = "x'); DROP TABLE runs; --"
        self.assertEqual(s.talhist("guardar", "--tienda", name)[0], 0)
        status, out, err = s.talhist("dias", "--csv")
        self.assertEqual(status, 0, err)
        rows = list(csv.reader(io.StringIO(out.decode("utf-8"), newline="")))
        self.assertEqual([row[0] for row in rows], ["TIENDA", name])
        self.assertEqual(rows[1][1:3], ["2026-12-01", "talsen"])


    def test_charts_read_back(self):
        s = self.station
        for day in ("120126", "120226", "120426"):
            s.run_day(day)
            self.assertEqual(s.talhist("guardar")[0], 0)
        png = os.path.join(self.work.name, "carne.png")
        self.assertEqual(s.talhist("grafica", "consumo", "1010002", "-o", png)[0], 0)
        with open(png, "rb") as f:
            head = f.read(24)
        self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", head[16:24]), (1684, 1190))  # A4 across at 144 dpi
        pdf = os.path.join(self.work.name, "tarjetas.pdf")
        self.assertEqual(s.talhist("grafica", "tarjetas", "-o", pdf)[0], 0)
        if shutil.which("pdftotext"):
            text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, check=True).stdout.decode()
            self.assertIn("VENTA DIARIA POR TARJETA", text)
            self.assertIn("del 01-Dic-2026 al 04-Dic-2026", text)
            self.assertIn("fecha (2026)", text)
            self.assertIn("cantidad vendida", text)


if __name__ == "__main__":
    unittest.main(verbosity=2)
