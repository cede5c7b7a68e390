#!/usr/bin/python3
"""Load on talweb: CLIENTS clients at once on the loopback for SECONDS
seconds (each client at most MAX_REQUESTS requests), each asking for a page
again and again over one kept-alive connection. Every answer must be 200
with the same bytes as the first one; the script prints the throughput,
the latency percentiles and talweb's memory before, during and after, and
ends with status 1 when an answer was wrong.

    bench/talweb_load.py [--build DIR] [--clients 100] [--seconds 10] [PATH ...]

It lays the sample restaurant out in a scratch folder, runs talsen there and
starts talweb on it; PATH are the pages to load (/ unless given). This is a
measure, not a test: nothing here is timed by the test suite."""

import argparse
import http.client
import multiprocessing
import os
import re
import subprocess
import sys
import tempfile
import threading
import time

MAX_REQUESTS = 200000
PROCESSES = 4


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        return int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1))


def client(port, path, expected, deadline, out):
    latencies, wrong = [], 0
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    for _ in range(MAX_REQUESTS):
        if time.monotonic() >= deadline:
            break
        start = time.monotonic()
        try:
            conn.request("GET", path)
            reply = conn.getresponse()
            body = reply.read()
            ok = reply.status == 200 and body == expected
        except (OSError, http.client.HTTPException):
            conn.close()
            conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
            ok = False
        latencies.append(time.monotonic() - start)
        wrong += not ok
    conn.close()
    out.append((latencies, wrong))


def process(port, path, expected, deadline, clients, queue):
    out = []
    threads = [threading.Thread(target=client, args=(port, path, expected, deadline, out)) for _ in range(clients)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    queue.put(out)


def fetch(port, path):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    conn.request("GET", path)
    reply = conn.getresponse()
    body = reply.read()
    conn.close()
    if reply.status != 200:
        sys.exit("%s answered %d" % (path, reply.status))
    return body


def load(pid, port, path, clients, seconds):
    expected = fetch(port, path)
    memory = [rss_kib(pid)]
    deadline = time.monotonic() + seconds
    queue = multiprocessing.Queue()
    shares = [clients // PROCESSES + (i < clients % PROCESSES) for i in range(PROCESSES)]
    workers = [multiprocessing.Process(target=process, args=(port, path, expected, deadline, n, queue))
               for n in shares if n]
    started = time.monotonic()
    for w in workers:
        w.start()
    results, reported = [], 0
    while reported < len(workers):
        try:
            results.extend(queue.get(timeout=1))
            reported += 1
        except Exception:
            memory.append(rss_kib(pid))
    for w in workers:
        w.join()
    elapsed = time.monotonic() - started
    memory.append(rss_kib(pid))
    latencies = sorted(l for ls, _ in results for l in ls)
    wrong = sum(w for _, w in results)
    n = len(latencies)
    pct = lambda p: latencies[min(n - 1, int(p / 100 * n))] * 1000
    print("%-40s %7d requests %8.0f/s  p50 %6.1f ms  p99 %6.1f ms  max %6.1f ms  wrong %d  "
          "memory %d -> %d KiB (peak %d)" % (path[:40], n, n / elapsed, pct(50), pct(99), latencies[-1] * 1000,
                                               wrong, memory[0], memory[-1], max(memory)))
    return wrong == 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    parser.add_argument("--clients", type=int, default=100)
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("paths", nargs="*", default=["/"])
    a = parser.parse_args()
    build = os.path.abspath(a.build)
    with tempfile.TemporaryDirectory(prefix="talweb_load.") as folder:
        env = dict(os.environ, TARVO_DRIVE_ROOT=os.path.join(folder, "drive"),
                   TARVO_NETWORK_ROOT=os.path.join(folder, "net"))
        for program in (["make_sample", "."], ["talnew"], ["talnew2"], ["talsen"]):
            subprocess.run([os.path.join(build, program[0])] + program[1:], cwd=folder, env=env, check=True,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        log = open(os.path.join(folder, "talweb.log"), "w+")
        server = subprocess.Popen([os.path.join(build, "talweb"), "--escuchar", "127.0.0.1:0"], cwd=folder,
                                  env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log)
        try:
            port = None
            for _ in range(100):
                log.seek(0)
                m = re.search(r"serving http://[^ ]*:(\d+)/", log.read())
                if m:
                    port = int(m.group(1))
                    break
                time.sleep(0.05)
            if port is None:
                sys.exit("talweb did not start")
            print("%d clients for %g s on 127.0.0.1:%d" % (a.clients, a.seconds, port))
            ok = all([load(server.pid, port, path, a.clients, a.seconds) for path in a.paths])
        finally:
            server.terminate()
            server.wait(timeout=10)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
