#!/usr/bin/env python3
"""talhist on a real PostgreSQL server, the chain's case: a private cluster
started here (private_cluster.py), stores saving into it one by one and
twenty at once, the same reports as from SQLite, and a server that is
stopped before and during a save, a save killed half-way, a database of a
newer talhist or one that may not be written.

    talhist_server_test.py BUILD_DIR

Ends with 77 (skipped), saying why, where PostgreSQL is not installed."""
import os
import re
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from private_cluster import SKIP, Cluster, postgres_bin  # noqa: E402
from station_days import Station, iso, scratch, week  # noqa: E402

BUILD = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else "build"
WORK = scratch("talhist_server_test.")
CLUSTER = None
PASSWORD = "s3cr3t-Pw"


def masked(printed):
    """Printer bytes with the time of the printing masked: runs differ in it."""
    return re.sub(rb"\d\d:\d\d(:\d\d)?", b"hh:mm", printed)


class OnAServer(unittest.TestCase):
    count = 0

    def setUp(self):
        OnAServer.count += 1
        self.name = f"t{OnAServer.count}"
        self.url = CLUSTER.create_database(self.name)
        self.work = os.path.join(WORK.name, self.name)
        os.makedirs(self.work)

    def station(self, store, name=None):
        return Station(BUILD, self.work, name or store.replace(" ", "_"), store=store)

    def on_server(self, station, *args, url=None):
        env = dict(station.env, TARVO_HISTORY=url or self.url)
        return station.talhist(*args, env=env)

    def test_reports_from_postgresql_are_those_from_sqlite(self):
        sqlite = os.path.join(self.work, "chain.db")
        stores = [self.station(name) for name in ("Centro", "Norte", "Sur 'B'")]
        for i, s in enumerate(stores):
            for day in week()[i:i + 4]:
                for program in ("talsen", "talsen4"):
                    s.run_day(day, program)
                    self.assertEqual(self.on_server(s, "guardar")[0], 0)
                    self.assertEqual(s.talhist("guardar", "--base", sqlite)[0], 0)
        s = stores[0]
        for request in (["ventas"], ["consumo"], ["grupos", "talsen4"], ["dias", "--csv"],
                        ["ventas", "--tienda", "Norte", "--desde", iso(week()[2]), "--hasta", iso(week()[4])]):
            for form in ([], ["--csv"]) if request[0] != "dias" else ([],):
                args = request + form + (["--todas"] if "--tienda" not in request else [])
                here = s.talhist(*args, "--base", sqlite)
                there = self.on_server(s, *args)
                self.assertEqual(here[0], 0, here[2])
                self.assertEqual(there[0], 0, there[2])
                self.assertEqual(masked(there[1]), masked(here[1]), " ".join(args))
        self.assertIn(b"3 TIENDAS", self.on_server(s, "ventas", "--todas")[1])

    def test_twenty_stores_save_at_once_each_day_once(self):
        stores = [self.station(f"Tienda {n:02d}") for n in range(20)]
        for n, s in enumerate(stores):
            s.run_day(week()[n % 7])
        # All at once into an empty database: its tables are made once.
        env = lambda s: dict(s.env, TARVO_HISTORY=self.url)
        saves = [subprocess.Popen([s.tool("talhist"), "guardar"], cwd=s.folder, env=env(s),
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                 for s in stores]
        for save in saves:
            out, err = save.communicate(timeout=120)
            self.assertEqual(save.returncode, 0, err.decode())
        rows = CLUSTER.psql(self.name, "SELECT store, business_date, program FROM runs ORDER BY store").split("\n")
        self.assertEqual([r for r in rows if r], [f"Tienda {n:02d}|{iso(week()[n % 7])}|TALSEN" for n in range(20)])
        # Nothing mixed: each store's figures are its own day's.
        for n, s in enumerate(stores[:5]):
            alone = os.path.join(self.work, f"alone{n}.db")
            self.assertEqual(s.talhist("guardar", "--base", alone)[0], 0)
            self.assertEqual(self.on_server(s, "ventas", "--csv")[1], s.talhist("ventas", "--csv", "--base", alone)[1])
        # Five saves of one store's day at once: one day stored, every save done.
        s = stores[0]
        saves = [subprocess.Popen([s.tool("talhist"), "guardar"], cwd=s.folder, env=env(s),
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                 for _ in range(5)]
        for save in saves:
            out, err = save.communicate(timeout=120)
            self.assertEqual(save.returncode, 0, err.decode())
        self.assertEqual(CLUSTER.psql(self.name, "SELECT count(*) FROM runs WHERE store = 'Tienda 00'").strip(), "1")

    def test_a_server_stopped_before_a_save(self):
        s = self.station("Centro")
        s.run_day(week()[0])
        CLUSTER.stop()
        try:
            status, out, err = self.on_server(s, "guardar", url=CLUSTER.url(self.name, PASSWORD))
        finally:
            CLUSTER.start()
        self.assertEqual(status, 3, err)
        self.assertIn("cannot reach the server", err)
        self.assertIn("tarvo:***@", err)
        self.assertNotIn(PASSWORD, err + out.decode())
        status, out, err = self.on_server(s, "dias")
        self.assertEqual(status, 1, err)
        self.assertIn("holds no history yet", err)
        self.assertEqual(self.on_server(s, "guardar")[0], 0)

    def held_save(self, s):
        """A save that waits inside its transaction: another session holds
        the figures' table locked."""
        self.assertEqual(self.on_server(s, "guardar")[0], 0)  # the tables exist
        s.run_day(week()[1])
        holder = CLUSTER.session(self.name)
        holder.stdin.write("BEGIN; LOCK TABLE run_figures IN EXCLUSIVE MODE; SELECT 'held';\n")
        self.assertEqual(holder.stdout.readline().strip(), "held")
        save = subprocess.Popen([s.tool("talhist"), "guardar"], cwd=s.folder,
                                env=dict(s.env, TARVO_HISTORY=CLUSTER.url(self.name, PASSWORD)),
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        for _ in range(100):  # until the save waits for the lock
            waiting = CLUSTER.psql(self.name, "SELECT count(*) FROM pg_locks WHERE NOT granted").strip()
            if waiting != "0":
                break
            time.sleep(0.1)
        self.assertNotEqual(waiting, "0", "the save never reached the held table")
        return holder, save

    def days(self, s):
        status, out, err = self.on_server(s, "dias")
        self.assertEqual(status, 0, err)
        return out.decode().splitlines()

    def test_a_server_stopped_during_a_save_leaves_nothing_half_saved(self):
        s = self.station("Centro")
        s.run_day(week()[0])
        holder, save = self.held_save(s)
        CLUSTER.stop("immediate")
        out, err = save.communicate(timeout=60)
        holder.kill()
        holder.communicate()
        CLUSTER.start()
        self.assertEqual(save.returncode, 3, err.decode())
        self.assertIn("connection was lost", err.decode())
        self.assertNotIn(PASSWORD, err.decode())
        self.assertEqual(len(self.days(s)), 1, "the day of the lost save is stored")
        self.assertEqual(self.on_server(s, "guardar")[0], 0)
        self.assertEqual(len(self.days(s)), 2)

    def test_a_save_killed_in_its_transaction_stores_nothing(self):
        s = self.station("Centro")
        s.run_day(week()[0])
        holder, save = self.held_save(s)
        save.send_signal(signal.SIGKILL)
        save.communicate()
        holder.communicate("COMMIT;\n")
        self.assertEqual(len(self.days(s)), 1)
        self.assertEqual(CLUSTER.psql(self.name, "SELECT count(*) FROM run_items i LEFT JOIN runs r"
                                                 " ON r.run_id = i.run_id WHERE r.run_id IS NULL").strip(), "0")

    def test_a_newer_or_read_only_database_is_refused(self):
        s = self.station("Centro")
        s.run_day(week()[0])
        self.assertEqual(self.on_server(s, "guardar")[0], 0)
        CLUSTER.psql(self.name, "UPDATE history_schema SET version = 99")
        status, out, err = self.on_server(s, "guardar")
        self.assertEqual(status, 4)
        self.assertIn("newer talhist", err)
        self.assertEqual(self.on_server(s, "ventas")[0], 4)
        CLUSTER.psql(self.name, "UPDATE history_schema SET version = 1")
        CLUSTER.psql(self.name, f"ALTER DATABASE {self.name} SET default_transaction_read_only = on")
        status, out, err = self.on_server(s, "guardar")
        self.assertEqual(status, 4, err)
        self.assertIn("read-only", err)
        self.assertEqual(self.on_server(s, "ventas", "--csv")[0], 0)


def main():
    global CLUSTER
    if postgres_bin() is None:
        print("SKIP: PostgreSQL is not installed here (no initdb and pg_ctl); tools/setup.sh installs it")
        return SKIP
    probe = subprocess.run([os.path.join(BUILD, "talhist"), "dias", "--base", "postgresql://x@/x?host=/nonexistent"],
                           capture_output=True, stdin=subprocess.DEVNULL)
    if b"built without PostgreSQL" in probe.stderr:
        print("SKIP: this talhist was built without PostgreSQL (libpq-dev was missing)")
        return SKIP
    CLUSTER = Cluster(WORK.name)
    try:
        CLUSTER.create()
    except subprocess.CalledProcessError as e:
        print("FAILED: the private PostgreSQL cluster did not start:", e.stderr.decode(errors="replace"))
        return 1
    try:
        result = unittest.main(verbosity=2, exit=False).result
    finally:
        CLUSTER.stop("immediate")
        WORK.cleanup()
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
