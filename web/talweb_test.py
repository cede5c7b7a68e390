#!/usr/bin/python3
"""talweb as a person and as an attacker meet it: a real talweb on a station
folder where the sample restaurant's talsen ran, read in headless Chromium
(the figures on the page against the printed report, sorting, the
downloads, screenshots at phone and desktop sizes kept in
BUILD/talweb-screens), the period pages of a chain's history of a generated
week against what talhist prints, bad requests of every kind answered 4xx
while the server keeps serving, and the password off the loopback.

Usage: talweb_test.py BUILD_DIR   (status 77 when Chromium, its driver or
selenium is missing)"""

import base64
import csv as csv_module
import io
import http.client
import os
import re
import shutil
import ssl
import subprocess
import sys
import tempfile
import time
import unittest

BUILD = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else "build"
SCREENS = os.path.join(BUILD, "talweb-screens")
WORK = tempfile.TemporaryDirectory(prefix="talweb_test.")

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "history"))
import station_days  # noqa: E402
from private_cluster import Cluster, postgres_bin  # noqa: E402

try:
    import openpyxl
except ImportError:
    openpyxl = None

try:
    from selenium import webdriver
    from selenium.webdriver.common.by import By
except ImportError:
    webdriver = None


def run(args, cwd, **kw):
    return subprocess.run(args, cwd=cwd, check=True, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, **kw).stdout


def station(name):
    """A folder where talsen ran on the sample restaurant."""
    folder = os.path.join(WORK.name, name)
    os.makedirs(folder)
    run([os.path.join(BUILD, "make_sample"), "."], folder)
    env = dict(os.environ, TARVO_DRIVE_ROOT=os.path.join(folder, "drive"),
               TARVO_NETWORK_ROOT=os.path.join(folder, "net"))
    for program in ("talnew", "talnew2", "talsen"):
        run([os.path.join(BUILD, program)], folder, env=env)
    return folder, env


class Talweb:
    """talweb started in a folder; its port read from standard error."""

    def __init__(self, folder, env, *args):
        self.log = open(os.path.join(folder, "..", os.path.basename(folder) + ".log"), "w+")
        self.process = subprocess.Popen([os.path.join(BUILD, "talweb"), *args], cwd=folder, env=env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=self.log)
        for _ in range(100):
            self.log.seek(0)
            m = re.search(r"serving https?://[^ ]*:(\d+)/", self.log.read())
            if m:
                self.port = int(m.group(1))
                return
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        raise AssertionError("talweb did not start: " + self.lines())

    def lines(self):
        self.log.seek(0)
        return self.log.read()

    def stop(self):
        self.process.terminate()
        status = self.process.wait(timeout=10)
        self.log.close()
        return status


def request(port, target, headers=None, method="GET", tls=False, raw=None):
    """(status, headers, body) of one request; `raw` sends bytes as they are."""
    if tls:
        conn = http.client.HTTPSConnection("127.0.0.1", port, timeout=10,
                                           context=ssl._create_unverified_context())
    else:
        conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    if raw is not None:
        conn.connect()
        conn.sock.sendall(raw)
        reply = http.client.HTTPResponse(conn.sock, method=method)
        reply.begin()
    else:
        conn.putrequest(method, target, skip_accept_encoding=True)
        for name, value in (headers or {}).items():
            conn.putheader(name, value)
        conn.endheaders()
        reply = conn.getresponse()
    body = reply.read()
    conn.close()
    return reply.status, dict(reply.getheaders()), body


def paper_columns(text, title):
    """The concept lines of the report titled `title` in talview --text:
    {code: [figure or None per card column and the total]}, cut at the
    columns of the heading box."""
    rows = {}
    lines = text.split("\n")
    for i, line in enumerate(lines):
        if title not in line:
            continue
        heading = next(l for l in lines[i:] if l.startswith("│"))
        bars = [m.start() for m in re.finditer("│", heading)]
        for body in lines[lines.index(heading, i) + 2:]:
            if not re.match(r"^ ?\d{7} ", body):
                break
            cells = [body[a + 1:b + 1].strip() for a, b in zip(bars[3:], bars[4:])]
            rows[body.split()[0]] = [float(c) if c else None for c in cells]
    return rows


def workbook_cells(path):
    """{sheet: [row values]} of a workbook, every cell's value."""
    book = openpyxl.load_workbook(path, read_only=True)
    return {sheet.title: [list(row) for row in sheet.iter_rows(values_only=True)] for sheet in book.worksheets}


# A chain's history of a generated week: two stores save their days into
# one base, Centro all seven, Norte the first five.
WEEK = station_days.week()
FIRST, LAST = station_days.iso(WEEK[0]), station_days.iso(WEEK[-1])
_chain = {}


def chain():
    if not _chain:
        base = os.path.join(WORK.name, "cadena.db")
        for store, days in (("Centro", WEEK), ("Norte", WEEK[:5])):
            st = station_days.Station(BUILD, WORK.name, "tienda-" + store, store=store)
            for day in days:
                st.run_day(day)
                status, _, error = st.talhist("guardar", "--base", base)
                if status != 0:
                    raise AssertionError(error)
        _chain.update(base=base, station=st)
    return _chain


def talhist(*args):
    """talhist's standard output on the chain's base."""
    c = chain()
    status, out, error = c["station"].talhist(*args, "--base", c["base"])
    if status != 0:
        raise AssertionError(error)
    return out


def start_browser():
    options = webdriver.ChromeOptions()
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--no-proxy-server", "--user-data-dir=" + tempfile.mkdtemp(dir=WORK.name)):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    service = webdriver.ChromeService(executable_path=shutil.which("chromedriver")) \
        if hasattr(webdriver, "ChromeService") else webdriver.chrome.service.Service(shutil.which("chromedriver"))
    return webdriver.Chrome(service=service, options=options)


NO_BROWSER = webdriver is None or openpyxl is None or not shutil.which("chromium") or not shutil.which("chromedriver")


class InBrowser(unittest.TestCase):
    """A talweb on a folder and a browser that reads it."""

    @classmethod
    def serve(cls, folder, env, *args):
        cls.server = Talweb(folder, env, "--escuchar", "127.0.0.1:0", *args)
        cls.browser = start_browser()
        cls.url = "http://127.0.0.1:%d" % cls.server.port

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.stop()

    def table(self, name):
        rows = self.browser.find_elements(By.CSS_SELECTOR, "#cifras-%s tbody tr" % name)
        return [[td.text for td in tr.find_elements(By.TAG_NAME, "td")] for tr in rows]


@unittest.skipIf(NO_BROWSER, "Chromium, chromium-driver, python3-selenium or python3-openpyxl missing")
class BrowserTest(InBrowser):
    @classmethod
    def setUpClass(cls):
        cls.folder, cls.env = station("browser")
        cls.serve(cls.folder, cls.env)

    def test_day_figures_are_the_printed_report(self):
        self.browser.get(self.url + "/")
        self.assertIn("terminó normalmente (estado 0)", self.browser.find_element(By.ID, "como-termino").text)
        shown = self.table("ventas")
        paper = paper_columns(run([os.path.join(BUILD, "talview"), "LPT1", "--text"], self.folder).decode(),
                              "VENTA DE PLUS POR TARJETA")
        self.assertGreater(len(shown), 20)
        self.assertEqual(sorted(r[0] for r in shown), sorted(paper))
        for row in shown:
            printed = paper[row[0]]
            figures = row[3:]
            self.assertEqual(len(figures), len(printed), row)
            for value, on_paper in zip(figures, printed):
                if on_paper is None:
                    self.assertEqual(value, "", row)
                else:
                    # The paper prints whole quantities, rounded.
                    self.assertLessEqual(abs(float(value) - on_paper), 0.5, row)
        # The tables and the CSV that talcsv gives are the same figures.
        csv = run([os.path.join(BUILD, "talcsv"), "ventas"], self.folder, env=self.env).decode()
        codes = [row[0] for row in csv_module.reader(io.StringIO(csv))][1:]
        self.assertEqual(codes, [r[0] for r in shown])

    def test_where_used_rows_add_up(self):
        self.browser.get(self.url + "/")
        self.browser.find_element(By.CSS_SELECTOR, "#cifras-consumo tbody td a").click()
        self.assertIn("/origen/", self.browser.current_url)
        cards = self.browser.find_elements(By.CSS_SELECTOR, "#origen-tarjetas tbody tr")
        self.assertTrue(cards)
        rows = [[td.text for td in tr.find_elements(By.TAG_NAME, "td")]
                for tr in self.browser.find_elements(By.CSS_SELECTOR, "#origen-filas tbody tr")]
        for tr in cards:
            card, summed, printed = [td.text for td in tr.find_elements(By.TAG_NAME, "td")]
            self.assertAlmostEqual(float(summed), float(printed), places=4)
            own = sum(float(r[-1]) for r in rows if r[0] == card)
            self.assertAlmostEqual(own, float(printed), places=3)

    def test_sorting_by_a_heading(self):
        self.browser.get(self.url + "/")
        total = self.browser.find_elements(By.CSS_SELECTOR, "#cifras-ventas thead th")[-1]
        total.find_element(By.TAG_NAME, "button").click()
        values = [float(r[-1]) for r in self.table("ventas")]
        self.assertEqual(values, sorted(values))
        self.assertEqual(total.get_attribute("aria-sort"), "ascending")
        total.find_element(By.TAG_NAME, "button").click()
        values = [float(r[-1]) for r in self.table("ventas")]
        self.assertEqual(values, sorted(values, reverse=True))
        description = self.browser.find_elements(By.CSS_SELECTOR, "#cifras-ventas thead th")[2]
        description.find_element(By.TAG_NAME, "button").click()
        names = [r[2] for r in self.table("ventas")]
        self.assertEqual(len(names), len(values))

    def test_downloads_open(self):
        self.browser.get(self.url + "/")
        links = [a.get_attribute("href") for a in self.browser.find_elements(By.CSS_SELECTOR, ".descargas a")]
        self.assertTrue(any(l.endswith("dia.pdf") for l in links), links)
        for link in links:
            status, headers, body = request(self.server.port, link[len(self.url):])
            self.assertEqual(status, 200, link)
            self.assertIn("attachment", headers["Content-Disposition"])
            path = os.path.join(WORK.name, os.path.basename(link))
            with open(path, "wb") as f:
                f.write(body)
            if link.endswith(".pdf"):
                text = run(["pdftotext", "-layout", path, "-"], WORK.name).decode()
                self.assertIn("VENTA DE PLUS POR TARJETA", text)
            elif link.endswith(".xlsx"):
                # The workbook opens, and holds the cells of talcsv's.
                expected = os.path.join(WORK.name, "talcsv.xlsx")
                run([os.path.join(BUILD, "talcsv"), "ventas", "consumo", "--xlsx", "-o", expected], self.folder,
                    env=self.env)
                self.assertEqual(workbook_cells(path), workbook_cells(expected))
                self.assertIn("VENTA DE PLUS POR TARJETA", str(workbook_cells(path)))
            else:
                table = os.path.basename(link)[:-4]
                expected = run([os.path.join(BUILD, "talcsv"), table], self.folder, env=self.env)
                self.assertEqual(body, expected, link)
        images = self.browser.find_elements(By.CSS_SELECTOR, ".hoja figcaption a")
        self.assertTrue(images)
        status, headers, body = request(self.server.port, images[0].get_attribute("href")[len(self.url):])
        self.assertEqual((status, headers["Content-Type"], body[:4]), (200, "image/png", b"\x89PNG"))

    def test_screenshots_at_phone_and_desktop_sizes(self):
        os.makedirs(SCREENS, exist_ok=True)
        for name, width, height in (("telefono", 390, 844), ("escritorio", 1366, 900)):
            self.browser.set_window_size(width, height)
            self.browser.get(self.url + "/")
            path = os.path.join(SCREENS, "dia-%s.png" % name)
            self.assertTrue(self.browser.save_screenshot(path))
            # Nothing of the page is wider than a phone's screen but the
            # tables and the paper, which scroll inside their boxes.
            overflow = self.browser.execute_script(
                "return document.documentElement.scrollWidth - document.documentElement.clientWidth")
            self.assertLessEqual(overflow, 0, name)
        self.browser.set_window_size(1366, 900)


def item_lines(text):
    """The lines of a printed report that hold an item's figures, as printed."""
    return [line.rstrip() for line in text.split("\n") if re.match(r"^ ?\d{7} ", line)]


def paper_text(element):
    """The text of the pages of a period report's paper on the page."""
    return "\n".join(pre.get_attribute("textContent") for pre in element.find_elements(By.TAG_NAME, "pre"))


@unittest.skipIf(NO_BROWSER, "Chromium, chromium-driver, python3-selenium or python3-openpyxl missing")
class PeriodBrowserTest(InBrowser):
    """The period pages of the chain's week, talweb --base on its history."""

    @classmethod
    def setUpClass(cls):
        c = chain()
        cls.serve(c["station"].folder, c["station"].env, "--base", c["base"])

    def open_period(self, store=None):
        target = "/periodo?desde=%s&hasta=%s" % (FIRST, LAST) + ("&tienda=" + store if store else "")
        self.browser.get(self.url + target)

    def test_figures_and_paper_are_talhists(self):
        for store in (None, "Norte"):
            stores = ["--tienda", store] if store else ["--todas"]
            self.open_period(store)
            runs = self.browser.find_element(By.ID, "periodo").text
            self.assertIn("talsen %d" % (5 if store else 12), runs)
            for command, table, title in (("ventas", "ventas", "VENTA DE PLUS POR TARJETA"),
                                          ("consumo", "consumo", "CONSUMO DE INSUMOS POR TARJETA")):
                period = ["--desde", FIRST, "--hasta", LAST] + stores
                csv = talhist(command, *period, "--csv").decode()
                expected = list(csv_module.reader(io.StringIO(csv)))[1:]
                shown = self.table(table)
                self.assertGreater(len(shown), 10, (store, table))
                self.assertEqual(shown, expected, (store, table))
                # The paper on the page is talhist's printed report.
                printed = os.path.join(WORK.name, "periodo.lpt")
                talhist(command, *period, "-o", printed)
                paper = run([os.path.join(BUILD, "talview"), printed, "--text"], WORK.name).decode()
                section = self.browser.find_element(By.ID, "papel-" + table)
                on_page = paper_text(section)
                self.assertEqual(item_lines(on_page), item_lines(paper), (store, table))
                self.assertGreater(len(item_lines(on_page)), 10)
                self.assertIn(title, on_page)
                self.assertIn("PERIODO: 01-Dic-2026 AL 07-Dic-2026", on_page)

    def test_charts_are_drawn_and_an_item_opens_its_own(self):
        self.open_period()
        images = self.browser.find_elements(By.CSS_SELECTOR, "img.grafica")
        self.assertEqual(len(images), 3)
        for image in images:
            self.browser.execute_script("arguments[0].scrollIntoView()", image)
        time.sleep(0.5)
        widths = [self.browser.execute_script("return arguments[0].complete && arguments[0].naturalWidth", i)
                  for i in images]
        self.assertTrue(all(w and w > 800 for w in widths), widths)
        link = self.browser.find_element(By.CSS_SELECTOR, "#cifras-consumo tbody td a")
        code = link.text
        status, headers, body = request(self.server.port, link.get_attribute("href")[len(self.url):])
        self.assertEqual((status, headers["Content-Type"], body[:4]), (200, "image/png", b"\x89PNG"), code)

    def test_the_day_links_to_its_month(self):
        self.browser.get(self.url + "/")
        self.browser.find_element(By.ID, "al-periodo").click()
        # The folder served is Norte's, whose last day is the fifth.
        last = station_days.iso(WEEK[4])
        self.assertIn("/periodo?desde=2026-12-01&hasta=" + last, self.browser.current_url)
        self.assertTrue(self.table("ventas"))

    def test_screenshots_at_phone_and_desktop_sizes(self):
        os.makedirs(SCREENS, exist_ok=True)
        for name, width, height in (("telefono", 390, 844), ("escritorio", 1366, 900)):
            self.browser.set_window_size(width, height)
            self.open_period()
            path = os.path.join(SCREENS, "periodo-%s.png" % name)
            self.assertTrue(self.browser.save_screenshot(path))
            overflow = self.browser.execute_script(
                "return document.documentElement.scrollWidth - document.documentElement.clientWidth")
            self.assertLessEqual(overflow, 0, name)
        self.browser.set_window_size(1366, 900)


class PeriodBadInputTest(unittest.TestCase):
    """SQL and HTML in every parameter of the period pages: refused or shown
    as text, the history unchanged and the server serving."""

    @classmethod
    def setUpClass(cls):
        c = chain()
        cls.base = c["base"]
        cls.server = Talweb(c["station"].folder, c["station"].env, "--escuchar", "127.0.0.1:0", "--base", c["base"])

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def test_hostile_text_in_every_parameter(self):
        hostile = ["'; DROP TABLE runs; --", "<script>alert(1)</script>", "\"><img src=x onerror=alert(1)>",
                   "Norte' OR '1'='1", "%00", "../../etc/passwd"]
        good = {"desde": FIRST, "hasta": LAST, "tienda": "Norte"}
        chart = {"desde": FIRST, "hasta": LAST, "de": "ventas", "programa": "talsen", "codigo": "6010001"}
        before = talhist("dias", "--todas")
        for text in hostile:
            quoted = "".join("%%%02X" % b for b in text.encode())
            for path, params in (("/periodo", good), ("/periodo/grafica.png", chart)):
                for name in params:
                    query = "&".join("%s=%s" % (n, quoted if n == name else v) for n, v in params.items())
                    status, _, body = request(self.server.port, path + "?" + query)
                    self.assertIn(status, (400, 404), (path, name, text))
                    self.assertNotIn(b"<script>alert", body, (path, name))
                    self.assertNotIn(b"<img src=x", body, (path, name))
                # As a parameter's name.
                status, _, _ = request(self.server.port, path + "?" + quoted + "=1&desde=" + FIRST)
                self.assertEqual(status, 400, (path, text))
        self.assertEqual(talhist("dias", "--todas"), before)
        status, _, body = request(self.server.port, "/periodo?desde=%s&hasta=%s&tienda=Norte" % (FIRST, LAST))
        self.assertEqual(status, 200)
        self.assertIn(b"VENTA DE PLUS POR TARJETA", body)


class BadRequestTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder, cls.env = station("bad")
        cls.server = Talweb(cls.folder, cls.env, "--escuchar", "127.0.0.1:0")

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def test_every_bad_request_is_4xx_and_the_server_keeps_serving(self):
        hostile = ["'; DROP TABLE runs; --", "<script>alert(1)</script>", "\"><img src=x onerror=alert(1)>",
                   "../../etc/passwd", "%00", "1 OR 1=1"]
        cases = [("/../etc/passwd", 404), ("/..%2f..%2fetc%2fpasswd", 404), ("/%2e%2e/%2e%2e/LPT1", 404),
                 ("/descargas/..%2fLPT1", 404), ("/LPT1", 404), ("/TALRUN.VTA", 404), ("/VTAPLU.VTA", 404),
                 ("/hoja/../../LPT1", 404), ("/nada", 404), ("//etc/passwd", 404), ("/estilo.css/..", 404),
                 ("/?" + "a" * 5000, 414), ("/" + "x" * 3000, 414)]
        for text in hostile:
            quoted = "".join("%%%02X" % b for b in text.encode())
            cases.append(("/?" + quoted + "=" + quoted, 400))
            cases.append(("/descargas/ventas.csv?q=" + quoted, 400))
            cases.append(("/hoja/" + quoted + ".png", 404))
        for target, expected in cases:
            status, _, body = request(self.server.port, target)
            self.assertEqual(status, expected, target)
            self.assertNotIn(b"<script>alert", body, target)
            self.assertNotIn(b"<img src=x", body, target)
        # Huge and many headers, a huge request line, a body, other methods.
        raw_cases = [
            (b"GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + b"a" * 20000 + b"\r\n\r\n", range(400, 500)),
            (b"GET / HTTP/1.1\r\nHost: x\r\n" + b"".join(b"X-%d: 1\r\n" % i for i in range(200)) + b"\r\n",
             range(400, 500)),
            (b"GET /" + b"a" * 10000 + b" HTTP/1.1\r\nHost: x\r\n\r\n", range(400, 500)),
            (b"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello", range(400, 500)),
            (b"DELETE /descargas/ventas.csv HTTP/1.1\r\nHost: x\r\n\r\n", [405]),
            (b"BREW / HTTP/1.1\r\nHost: x\r\n\r\n", range(400, 500)),
            (b"GET / HTTP/9.9\r\n\r\n", range(400, 506)),
        ]
        for raw, allowed in raw_cases:
            try:
                status, _, _ = request(self.server.port, None, raw=raw)
            except (ConnectionError, http.client.HTTPException):
                status = 400  # refused by closing: no page was served
            self.assertIn(status, allowed, raw[:60])
        status, _, body = request(self.server.port, "/")
        self.assertEqual(status, 200)
        self.assertIn(b"VENTA DE PLUS POR TARJETA", body)
        # One line a request, the hostile text escaped in it.
        log = self.server.lines()
        self.assertNotIn("\x1b", log)
        self.assertRegex(log, r'127\.0\.0\.1 "GET /nada" 404 \d+ [\d.]+ms\n')


class PasswordTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder, cls.env = station("password")
        cls.secret = os.path.join(WORK.name, "clave")
        subprocess.run([os.path.join(BUILD, "talweb"), "--clave", "--archivo-clave", cls.secret],
                       input=b"gato con botas\n", check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cls.cert = os.path.join(WORK.name, "cert.pem")
        cls.key = os.path.join(WORK.name, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", cls.key,
                        "-out", cls.cert, "-days", "1", "-subj", "/CN=localhost"], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def test_the_password_file_keeps_no_clear_text(self):
        with open(self.secret, "rb") as f:
            text = f.read()
        self.assertNotIn(b"gato", text)
        self.assertTrue(text.startswith(b"$y$"), text)
        self.assertEqual(os.stat(self.secret).st_mode & 0o777, 0o600)

    def test_off_the_loopback_only_with_password_and_tls(self):
        for args in (["--escuchar", "0.0.0.0:0", "--archivo-clave", os.path.join(WORK.name, "none")],
                     ["--escuchar", "0.0.0.0:0", "--archivo-clave", self.secret]):
            done = subprocess.run([os.path.join(BUILD, "talweb"), *args], cwd=self.folder, env=self.env,
                                  stdin=subprocess.DEVNULL, capture_output=True, timeout=10)
            self.assertIn(done.returncode, (1, 2), done.stderr)
        server = Talweb(self.folder, self.env, "--escuchar", "0.0.0.0:0", "--archivo-clave", self.secret,
                        "--certificado", self.cert, "--llave", self.key)
        try:
            port = server.port
            for target in ("/", "/descargas/ventas.csv", "/hoja/1.png", "/estilo.css", "/nada"):
                status, headers, body = request(port, target, tls=True)
                self.assertEqual(status, 401, target)
                self.assertNotIn(b"TACOS", body)
            right = {"Authorization": "Basic " + base64.b64encode(b"tarvo:gato con botas").decode()}
            wrong = {"Authorization": "Basic " + base64.b64encode(b"tarvo:gato sin botas").decode()}
            status, headers, body = request(port, "/", right, tls=True)
            self.assertEqual(status, 200)
            self.assertIn(b"TACOS DE BISTEC", body)
            self.assertIn("Strict-Transport-Security", headers)
            # Ten wrong ones in a row: after the first few, they wait.
            statuses = [request(port, "/", wrong, tls=True)[0] for _ in range(10)]
            self.assertEqual(statuses[:3], [401] * 3)
            self.assertIn(429, statuses[4:])
            status, headers, _ = request(port, "/", right, tls=True)
            self.assertEqual(status, 429, "the right one waits too while the address waits")
            self.assertGreaterEqual(int(headers["Retry-After"]), 1)
            self.assertNotIn("gato", server.lines())
        finally:
            self.assertEqual(server.stop(), 0)


def built_with_postgresql():
    probe = subprocess.run([os.path.join(BUILD, "talhist"), "dias", "--base", "postgresql://x@/x?host=/nonexistent"],
                           capture_output=True, stdin=subprocess.DEVNULL)
    return b"built without PostgreSQL" not in probe.stderr


@unittest.skipIf(postgres_bin() is None or not built_with_postgresql(),
                 "PostgreSQL is not installed, or talweb was built without libpq")
class PeriodFromAServer(unittest.TestCase):
    """A chain's page: talweb --base on a real PostgreSQL server (a private
    cluster) serves the period pages and charts that it serves from SQLite
    holding the same days."""

    def test_the_server_gives_the_pages_sqlite_gives(self):
        # Under root the cluster belongs to nobody, who must reach its folder.
        os.chmod(WORK.name, 0o755)
        cluster = Cluster(os.path.join(WORK.name, "servidor"))
        cluster.create()
        servers = []
        try:
            url = cluster.url("cadena")
            cluster.psql("postgres", "CREATE DATABASE cadena")
            sqlite = os.path.join(WORK.name, "servidor", "cadena.db")
            for store in ("Centro", "Norte"):
                st = station_days.Station(BUILD, os.path.join(WORK.name, "servidor"), store, store=store)
                for day in WEEK[:3]:
                    st.run_day(day)
                    for base in (sqlite, url):
                        status, _, error = st.talhist("guardar", "--base", base)
                        self.assertEqual(status, 0, error)
            servers = [Talweb(st.folder, st.env, "--escuchar", "127.0.0.1:0", "--base", base) for base in (sqlite, url)]
            last = station_days.iso(WEEK[2])
            for target in ("/periodo?desde=%s&hasta=%s" % (FIRST, last),
                           "/periodo?desde=%s&hasta=%s&tienda=Norte" % (FIRST, last),
                           "/periodo/grafica.png?desde=%s&hasta=%s&de=ventas&programa=talsen&codigo=6010001"
                           % (FIRST, last)):
                (here, _, page), (there, _, served) = (request(w.port, target) for w in servers)
                self.assertEqual((here, there), (200, 200), target)
                # The report's heading prints the time it was made: the two
                # pages may be made a second apart.
                if not target.startswith("/periodo/grafica"):
                    page, served = (re.sub(rb"\b\d\d:\d\d:\d\d\b", b"hh:mm:ss", p) for p in (page, served))
                self.assertEqual(served, page, target)
            self.assertIn(b"2 TIENDAS", request(servers[1].port, "/periodo?desde=%s&hasta=%s" % (FIRST, last))[2])
        finally:
            for w in servers:
                self.assertEqual(w.stop(), 0)
            cluster.stop("immediate")


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    # Skipped as a whole (77) when the browser is missing: what is left then
    # is no test of the pages as a person meets them.
    browser_skips = sum(1 for _, reason in result.skipped if reason.startswith("Chromium"))
    if result.wasSuccessful() and browser_skips:
        sys.exit(77)
    sys.exit(0 if result.wasSuccessful() else 1)
