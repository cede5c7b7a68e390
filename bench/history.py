#!/usr/bin/env python3
"""Measures talhist: saving a large day, a year's report for one store on
SQLite, and a year's report over a hundred stores on PostgreSQL (a private
cluster started here, as the tests start theirs). Each case runs --repeat
times; the table gives the median time and the peak memory (GNU time).

    bench/history.py [--build DIR] [--work DIR] [--repeat N] [--smoke]
                     [--sales 1000000] [--plus 50000] [--concepts 32767] [--ingredients 30000]
                     [--days 365] [--stores 100] [--items 300] [--chain-items 100]

--sales is the queue of the large day (more sales fill more of each item's
ten columns); --items is how many concepts and as many ingredients count on a store's day
(--chain-items for the hundred stores). --smoke runs every case on tiny
sizes once, for the tests: it checks that each ends normally. The
installations and histories are kept in --work for the next run."""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "history"))
from private_cluster import Cluster, postgres_bin  # noqa: E402

AUDIT_RECORD = "1110  " + "0" * 122  # both reports: the consumption is worked out


def parse():
    p = argparse.ArgumentParser()
    p.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    p.add_argument("--work", default=os.path.join(os.environ.get("TMPDIR", "/tmp"), "tarvo-bench-history"))
    p.add_argument("--repeat", type=int, default=5)
    p.add_argument("--sales", type=int, default=1000000)
    p.add_argument("--plus", type=int, default=50000)
    p.add_argument("--concepts", type=int, default=32767)
    p.add_argument("--ingredients", type=int, default=30000)
    p.add_argument("--days", type=int, default=365)
    p.add_argument("--stores", type=int, default=100)
    p.add_argument("--items", type=int, default=300)
    p.add_argument("--chain-items", type=int, default=100)
    p.add_argument("--smoke", action="store_true")
    a = p.parse_args()
    a.build = os.path.abspath(a.build)
    if a.smoke:
        a.repeat, a.sales, a.plus, a.concepts, a.ingredients = 1, 2000, 200, 300, 600
        a.days, a.stores, a.items, a.chain_items = 10, 3, 20, 10
        a.work = tempfile.mkdtemp(prefix="tarvo-bench-history-smoke.")
    os.makedirs(a.work, exist_ok=True)
    return a


def timed(args, cwd, env=None):
    """Seconds and peak KB of one run, which must end with status 0."""
    memory = os.path.join(cwd, ".memory")
    t0 = time.monotonic()
    run = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", memory] + args, cwd=cwd, env=env,
                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seconds = time.monotonic() - t0
    if run.returncode != 0:
        raise RuntimeError(f"{' '.join(args)} ended with {run.returncode}: {run.stderr.decode()}")
    with open(memory) as f:
        return seconds, int(f.read().split()[-1])


def measure(label, args, cwd, repeat, env=None, before=None):
    times, peak = [], 0
    for _ in range(repeat):
        if before:
            before()
        seconds, kb = timed(args, cwd, env)
        times.append(seconds)
        peak = max(peak, kb)
    print(f"{label:<52} {statistics.median(times):8.3f} {peak / 1024:9.1f}", flush=True)


def installation(a):
    folder = os.path.join(a.work, f"installation-{a.sales}-{a.plus}-{a.concepts}-{a.ingredients}")
    made = os.path.join(folder, ".made")
    if not os.path.exists(made):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        subprocess.run([os.path.join(a.build, "make_installation"), folder, "--sales", str(a.sales),
                        "--plus", str(a.plus), "--concepts", str(a.concepts),
                        "--ingredients", str(a.ingredients)], check=True)
        open(made, "w").close()
    with open(os.path.join(folder, "PARAME.QUE"), "w") as f:
        f.write(AUDIT_RECORD)
    return folder


def run_program(a, folder, program):
    subprocess.run([os.path.join(a.build, program)], cwd=folder, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)


def history(a, base, stores, items, label):
    """A history of --days days of the stores, made once and kept."""
    made = os.path.join(a.work, f"{label}-{stores}-{a.days}-{items}.made")
    if not os.path.exists(made):
        t0 = time.monotonic()
        subprocess.run([os.path.join(a.build, "make_history"), base, "--stores", str(stores),
                        "--days", str(a.days), "--items", str(items)], check=True)
        print(f"  ({label}: {stores} stores x {a.days} days x {items} items made in "
              f"{time.monotonic() - t0:.0f} s)", flush=True)
        open(made, "w").close()


def main():
    a = parse()
    talhist = os.path.join(a.build, "talhist")
    print(f"{'case':<52} {'time s':>8} {'peak MB':>9}")
    # A save of a large day: talsen's concepts and ingredients, talsen2's PLUs.
    folder = installation(a)
    db = os.path.join(folder, "TALHIST.DB")
    for program, what in (("talsen", f"{a.concepts} concepts, {a.ingredients} ingredients"),
                          ("talsen2", f"{a.plus} PLUs")):
        run_program(a, folder, program)
        measure(f"guardar {program}: {what}", [talhist, "guardar"], folder, a.repeat,
                before=lambda: os.path.exists(db) and os.unlink(db))
        measure(f"guardar {program} again (a rerun replaces it)", [talhist, "guardar"], folder, a.repeat)
    # A year's report for one store, from SQLite: the whole year and a month.
    year = os.path.join(a.work, f"store-{a.days}-{a.items}.db")
    history(a, year, 1, a.items, "store")
    last = f"2026-{min(12, 1 + a.days // 31):02d}-01"
    for args, what in ((["ventas"], "ventas, the whole period"), (["ventas", "--desde", last], "ventas, one month"),
                       (["consumo"], "consumo, the whole period"), (["ventas", "--csv"], "ventas --csv")):
        measure(f"{what}: 1 store, {a.days} days, SQLite", [talhist] + args + ["--base", year, "-o", "r.out"],
                a.work, a.repeat)
    # A year over a hundred stores, on a server.
    if postgres_bin() is None:
        print("postgresql: skipped, PostgreSQL is not installed (tools/setup.sh installs it)")
        return 0
    # The cluster and its history stay in the work folder for the next run.
    cluster_work = os.path.join(a.work, "cluster")
    os.makedirs(cluster_work, exist_ok=True)
    os.chmod(a.work, 0o755)  # the cluster's owner, when it is not us, passes through
    cluster = Cluster(cluster_work)
    if os.path.exists(cluster.data):
        cluster.start()
    else:
        for name in os.listdir(a.work):
            if name.startswith("chain-"):
                os.unlink(os.path.join(a.work, name))
        cluster.create()
        cluster.create_database("chain")
    url = cluster.url("chain")
    try:
        history(a, url, a.stores, a.chain_items, "chain")
        cluster.psql("chain", "VACUUM ANALYZE")
        for args, what in ((["ventas", "--todas"], "ventas --todas"), (["consumo", "--todas"], "consumo --todas"),
                           (["ventas", "--tienda", "Tienda 000"], "ventas, one store")):
            measure(f"{what}: {a.stores} stores, {a.days} days, PostgreSQL",
                    [talhist] + args + ["--base", url, "-o", "r.out"], a.work, a.repeat)
    finally:
        cluster.stop("fast")
        if a.smoke:
            shutil.rmtree(a.work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
