#!/usr/bin/env python3
"""talcsv's files read back with real readers, against the printed reports.

The sample restaurant (with accents, texts that begin like formulas and a
PLU with leading zeros written into its files), in whole/loose and decimal
form, and a generated installation with three-level recipes: talsen prints
its reports, talview gives the paper as text, and every table talcsv writes
is read with Python's csv and openpyxl: every figure is the paper's, every
code keeps its zeros, accents survive, no cell is a formula, and the rows of
`talcsv origen` for each listed ingredient add up to the report's figures.

    talcsv_test.py BUILD_DIR                 csv and openpyxl
    talcsv_test.py BUILD_DIR --libreoffice   LibreOffice (soffice) opening
                                             the CSV with Spanish (Spain)
                                             and Spanish (Mexico) settings
                                             and the workbook; status 77
                                             when soffice is not installed
"""

import csv
import decimal
import io
import math
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else "build"
LIBREOFFICE = "--libreoffice" in sys.argv
if LIBREOFFICE:
    sys.argv.remove("--libreoffice")
    if shutil.which("soffice") is None:
        print("soffice is not installed: LibreOffice's reading is not checked")
        sys.exit(77)
import openpyxl  # noqa: E402  (python3-openpyxl)

WORK = tempfile.TemporaryDirectory(prefix="talcsv_test.")
ES_ES, ES_MX = 3082, 2058  # LibreOffice's language numbers


def tool(name):
    return os.path.join(BUILD, name)


def run(folder, *args, status=0):
    env = dict(os.environ, TARVO_DRIVE_ROOT=os.path.join(folder, "drive"),
               TARVO_NETWORK_ROOT=os.path.join(folder, "net"))
    r = subprocess.run(args, cwd=folder, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, timeout=120)
    if r.returncode != status:
        raise AssertionError(f"{args}: status {r.returncode}: {r.stderr.decode(errors='replace')}")
    return r.stdout


def patch(path, old, new):
    """Replaces bytes of a fixed-width field: the record layout stays."""
    assert len(old) == len(new)
    with open(path, "rb") as f:
        data = f.read()
    assert old in data, (path, old)
    with open(path, "wb") as f:
        f.write(data.replace(old, new))


def patch_plu(path, old, new):
    """The PLU of the sales of a queue (positions 31-35 of its records)."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    for at in range(0, len(data) - 127, 128):
        if data[at + 30:at + 35] == old:
            data[at + 30:at + 35] = new
    with open(path, "wb") as f:
        f.write(data)


# Texts a spreadsheet would read as formulas, letters outside ASCII.
DESCRIPTIONS = [(b"CAFE EN GRANO (KG)", b"CAF\x90 EN GRANO (KG)"),   # CAFÉ
                (b"ARROZ SUPER EXTRA (KG)", b"ARROZ A\xa5EJO EXTRA (KG)"),  # AÑEJO
                (b"CEBOLLA BLANCA (KG)", b"=CEBOLLA BLANCA(KG)"),
                (b"CILANTRO (MANOJO)", b"@CILANTRO(MANOJO)"),
                (b"PAPA BLANCA (KG)", b"+PAPA BLANCA(KG)"),
                (b"ACEITE VEGETAL (LT)", b"-ACEITE VEGETAL(LT)")]


def sample(name, parameters):
    d = os.path.join(WORK.name, name)
    os.mkdir(d)
    run(d, tool("make_sample"), ".")
    run(d, tool("talnew"))
    run(d, tool("talnew2"))
    for old, new in DESCRIPTIONS:
        patch(os.path.join(d, "ABINS001.ALM"), old, new)
    patch(os.path.join(d, "ABCON001.ALM"), b"TACOS DE BISTEC (3)", b"=TACOS DE BISTEC(3)")
    # A PLU with leading zeros, in the LCC file and in the day's sales.
    patch(os.path.join(d, "ABLCC001.ALM"), b"11101", b"00101")
    for queue in ("ORDER.QUE", "VENTAS.QUE"):
        if os.path.exists(os.path.join(d, queue)):
            patch_plu(os.path.join(d, queue), b"11101", b"00101")
    with open(os.path.join(d, "PARAME.QUE"), "wb") as f:
        f.write(parameters.encode() + b"0" * 122)
    return d


def generated(name):
    d = os.path.join(WORK.name, name)
    os.mkdir(d)
    run(d, tool("make_installation"), ".", "--sales", "4000", "--plus", "250", "--concepts", "300",
        "--ingredients", "600", "--depth", "3")
    return d


def paper(folder):
    """talview's pages of LPT1 as lists of lines."""
    pages, page = [], None
    for line in run(folder, tool("talview"), "LPT1", "--text").decode().split("\n"):
        if line.startswith("---------------- page "):
            page = []
            pages.append(page)
        elif page is not None:
            page.append(line)
    return pages


def cols(line, first, last):
    """Paper columns first to last (from 1), blanks where the line is short."""
    return line[first - 1:last].ljust(last - first + 1)


def report(pages, title):
    """The card codes of the heading and the detail lines of a report."""
    cards, lines = None, []
    for page in pages:
        titled = below = False
        for line in page:
            if below and line.strip() and not line.lstrip().startswith("TOTAL:"):
                lines.append(line)
            if title in line:
                titled = True
            if titled and line.startswith("│") and cards is None:
                cards = [cols(line, 9 * k + 29, 9 * k + 32).strip() for k in range(1, 10)] + ["OTROS"]
            if titled and line.startswith("└"):
                below = True
    return cards, [line for line in lines if line[1:8].isdigit()]


def picture(x, width, decimals):
    """FormatPicture for one field: halves away from zero as the value is
    written in 15 digits, right-aligned, a value too wide after a "%"."""
    q = decimal.Decimal(format(x, ".15g")).quantize(decimal.Decimal(1).scaleb(-decimals), decimal.ROUND_HALF_UP)
    text = format(q, "f")
    if text.startswith("-0") and q == 0:
        text = text[1:]
    return text.rjust(width) if len(text) <= width else "%" + text


def consumption_figure(x, w, whole_and_loose, total):
    """The report's figure of x in whole units (W = w)."""
    width = 10 if total else 8
    if whole_and_loose:
        whole = math.trunc(x)
        scaled = (x - whole) * w * 10000
        scaled += 0.4999999873689376 if scaled > 0 else -0.4999999873689376
        loose = math.trunc(scaled) / 10000
        if loose <= 999:
            return picture(whole, width - 4, 0) + "/" + picture(loose, 3, 0)
    return picture(x, width, 1)


def unguarded(text):
    """A CSV text without the apostrophe that keeps a spreadsheet from
    taking it for a formula."""
    return text[1:] if text[:1] == "'" and text[1:2] in ("=", "+", "-", "@", "\t", "\r") else text


def csv_rows(data, separator=","):
    return list(csv.reader(io.StringIO(data.decode("utf-8"), newline=""), delimiter=separator))


def number(text, decimal_sign="."):
    return float(text.replace(decimal_sign, ".")) if text else None


def sheet_rows(path, sheet):
    """A sheet's rows below its heading, with the heading, as (value,
    type) pairs; also every cell's type, for the formulas."""
    book = openpyxl.load_workbook(path)
    ws = book[sheet]
    rows = [[(c.value, c.data_type) for c in row] for row in ws.iter_rows()]
    first = next(i for i, row in enumerate(rows) if i > 0 and row[0][0] is not None and rows[i - 1][0][0] is None)
    return ws, rows[first:]


class Folder:
    """A run of talsen and what talcsv makes of it."""

    def __init__(self, folder):
        self.dir = folder
        run(folder, tool("talsen"))
        self.pages = paper(folder)
        self.cards, self.ingredients = report(self.pages, "CONSUMO DE INSUMOS POR TARJETA")
        _, self.concepts = report(self.pages, "VENTA DE PLUS POR TARJETA")
        self.book = os.path.join(folder, "dia.xlsx")
        run(folder, tool("talcsv"), "ventas", "consumo", "--xlsx", "-o", self.book)

    def csv(self, *args):
        return run(self.dir, tool("talcsv"), *args)


class ReadBack(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folders = {"sample, whole and loose": Folder(sample("whole", "1111  ")),
                       "sample, decimals": Folder(sample("decimal", "1101  ")),
                       "generated, three levels": Folder(generated("generated"))}

    def each(self, check):
        for name, f in self.folders.items():
            with self.subTest(name):
                check(f)

    def check_heading(self, heading):
        self.assertEqual(len(set(heading)), len(heading), heading)
        self.assertNotIn("", heading)

    def test_sales_figures_and_codes_are_the_papers(self):
        self.each(self.check_sales_figures_and_codes_are_the_papers)

    def check_sales_figures_and_codes_are_the_papers(self, f):
        rows = csv_rows(f.csv("ventas"))
        heading = rows[0]
        self.check_heading(heading)
        _, cells = sheet_rows(f.book, "VENTAS")
        self.assertEqual([v for v, _ in cells[0]], heading)
        self.assertEqual(len(rows) - 1, len(f.concepts))
        for row, line, xrow in zip(rows[1:], f.concepts, cells[1:]):
            self.assertEqual(row[0], cols(line, 2, 8))
            self.assertEqual(row[1], cols(line, 10, 14).strip())
            # Codes are text cells in the workbook, zeros and all.
            self.assertEqual(xrow[0], (row[0], "s"))
            self.assertEqual(xrow[1], (row[1], "s"))
            for k, card in enumerate(f.cards, 1):
                printed = cols(line, 9 * k + 29, 9 * k + 33)
                if card in heading:
                    column = heading.index(card)
                    value = number(row[column])
                    self.assertEqual(picture(value, 5, 0) if value else " " * 5, printed, (row[0], card))
                    self.assertEqual(xrow[column][0], value)
                else:
                    self.assertEqual(printed.strip(), "", (row[0], card))
        if f.dir.endswith("whole"):
            self.assertIn("00101", [row[1] for row in rows])

    def test_consumption_figures_are_the_papers_in_both_forms(self):
        self.each(self.check_consumption_figures_are_the_papers_in_both_forms)

    def check_consumption_figures_are_the_papers_in_both_forms(self, f):
        rows = csv_rows(f.csv("consumo"))
        heading = rows[0]
        self.check_heading(heading)
        whole_and_loose = any(h.endswith(" ENTERAS") for h in heading)
        _, cells = sheet_rows(f.book, "CONSUMO")
        self.assertEqual([v for v, _ in cells[0]], heading)
        self.assertEqual(len(rows) - 1, len(f.ingredients))
        for row, line, xrow in zip(rows[1:], f.ingredients, cells[1:]):
            self.assertEqual(row[0], cols(line, 2, 8))
            self.assertEqual(xrow[0], (row[0], "s"))
            self.assertEqual(unguarded(row[1])[:25].rstrip(), cols(line, 10, 34).rstrip())
            w = number(row[2]) or 1
            for k, card in enumerate(f.cards + ["TOTAL"], 1):
                total = k == 11
                printed = cols(line, 126, 135) if total else cols(line, 9 * k + 27, 9 * k + 34)
                if card not in heading:
                    self.assertEqual(printed.strip(), "")
                    continue
                column = heading.index(card)
                exact = xrow[column][0]  # every digit the workbook holds
                shown = consumption_figure(exact, w, whole_and_loose, total) if exact else " " * len(printed)
                self.assertEqual(shown, printed, (row[0], card))
                # The CSV's four decimals are the workbook's figure.
                if exact:
                    self.assertEqual(decimal.Decimal(row[column]),
                                     decimal.Decimal(format(exact, ".15g")).quantize(
                                         decimal.Decimal("0.0001"), decimal.ROUND_HALF_UP).normalize())
                if whole_and_loose and "/" in printed:
                    pair = [number(row[heading.index(card + " " + part)]) for part in ("ENTERAS", "SUELTAS")]
                    self.assertEqual(picture(pair[0], len(printed) - 4, 0) + "/" + picture(pair[1], 3, 0),
                                     printed)

    def test_texts_keep_their_letters_and_are_never_formulas(self):
        f = self.folders["sample, whole and loose"]
        rows = csv_rows(f.csv("consumo"))
        descriptions = [row[1] for row in rows[1:]]
        self.assertIn("CAFÉ EN GRANO (KG)", descriptions)
        self.assertIn("ARROZ AÑEJO EXTRA (KG)", descriptions)
        for lead in "=@+-":
            self.assertTrue(any(d.startswith("'" + lead) for d in descriptions), lead)
        book = openpyxl.load_workbook(f.book)
        texts = []
        for ws in book:
            for row in ws.iter_rows():
                for c in row:
                    self.assertNotEqual(c.data_type, "f", (ws.title, c.coordinate, c.value))
                    if isinstance(c.value, str):
                        texts.append(c.value)
        # In the workbook a text is a text cell: it needs no apostrophe.
        self.assertIn("=CEBOLLA BLANCA(KG)", texts)
        self.assertIn("=TACOS DE BISTEC(3)", texts)
        self.assertIn("CAFÉ EN GRANO (KG)", texts)

    def test_the_workbook_names_the_company_the_day_and_the_run(self):
        f = self.folders["sample, whole and loose"]
        ws, _ = sheet_rows(f.book, "CONSUMO")
        about = {ws.cell(r, 1).value: ws.cell(r, 2).value for r in range(2, 7)}
        self.assertEqual(ws.cell(1, 1).value, "CONSUMO DE INSUMOS POR TARJETA")
        self.assertEqual(about["EMPRESA"], "TAQUERIA LA FONDA DEL SOL")
        self.assertEqual(about["FECHA"], "22/12/26")
        self.assertTrue(about["CORRIDA"].startswith("talsen ended normally, status 0"), about)
        heading_row = next(r for r in range(1, 12) if ws.cell(r, 1).value == "INSUMO")
        self.assertEqual(ws.freeze_panes, f"A{heading_row + 1}")
        self.assertTrue(ws.cell(heading_row, 1).font.b)
        self.assertGreaterEqual(ws.column_dimensions["B"].width, len("ARROZ AÑEJO EXTRA (KG)"))

    def test_where_used_rows_add_up_to_the_consumption_report(self):
        self.each(self.check_where_used_rows_add_up_to_the_consumption_report)

    def check_where_used_rows_add_up_to_the_consumption_report(self, f):
        rows = csv_rows(f.csv("consumo"))
        heading = rows[0]
        whole_and_loose = any(h.endswith(" ENTERAS") for h in heading)
        checked = 0
        for row, line in zip(rows[1:], f.ingredients):
            w = number(row[2]) or 1
            used = csv_rows(f.csv("origen", row[0]))
            self.check_heading(used[0])
            card, consumed = used[0].index("TARJETA"), used[0].index("CONSUMO RECETA")
            sums = {}
            for u in used[1:]:
                sums[u[card]] = sums.get(u[card], 0.0) + float(u[consumed])
            total = 0.0
            for k, name in enumerate(f.cards, 1):
                printed = cols(line, 9 * k + 27, 9 * k + 34)
                v = sums.get(name, 0.0) / w
                self.assertEqual(consumption_figure(v, w, whole_and_loose, False) if v > 0 else " " * 8,
                                 printed, (row[0], name))
                if v > 0:
                    total += v
            self.assertEqual(consumption_figure(total, w, whole_and_loose, True), cols(line, 126, 135), row[0])
            checked += 1
        self.assertEqual(checked, len(f.ingredients))
        self.assertGreater(checked, 10)

    def test_a_csv_for_a_decimal_comma(self):
        f = self.folders["sample, whole and loose"]
        plain = csv_rows(f.csv("consumo"))
        comma = csv_rows(f.csv("consumo", "--separador", ";", "--decimal", ","), ";")
        self.assertEqual(len(plain), len(comma))
        for a, b in zip(plain, comma):
            self.assertEqual([x.replace(".", ",") if x[:1].isdigit() else x for x in a], b)

    def test_output_that_cannot_be_written_is_a_failure(self):
        f = self.folders["sample, whole and loose"]
        for args in (["ventas"], ["--help"]):
            with open("/dev/full", "wb") as full:
                r = subprocess.run([tool("talcsv")] + args, cwd=f.dir, stdin=subprocess.DEVNULL, stdout=full,
                                   stderr=subprocess.PIPE, timeout=60)
            self.assertEqual(r.returncode, 1, args)
            self.assertEqual(r.stderr.decode(), "talcsv: standard output: No space left on device\n")


class LibreOffice(unittest.TestCase):
    """What LibreOffice makes of the files: the CSV opened with the
    settings of Spain (a decimal comma) and of Mexico (a decimal point),
    quoted fields taken as text, and the workbook as it is."""

    @classmethod
    def setUpClass(cls):
        cls.f = Folder(sample("libreoffice", "1111  "))
        cls.out = os.path.join(WORK.name, "converted")
        cls.profile = "file://" + os.path.join(WORK.name, "profile")
        d = cls.f.dir
        with open(os.path.join(d, "plain.csv"), "wb") as out:
            out.write(cls.f.csv("consumo"))
        with open(os.path.join(d, "comma.csv"), "wb") as out:
            out.write(cls.f.csv("consumo", "--separador", ";", "--decimal", ","))
        cls.converted = {}
        for name, source, options in (("mx", "plain.csv", f"44,34,76,1,,{ES_MX},true"),
                                      ("es", "comma.csv", f"59,34,76,1,,{ES_ES},true"),
                                      ("es-plain", "plain.csv", f"44,34,76,1,,{ES_ES},true")):
            target = os.path.join(WORK.name, name)
            os.mkdir(target)
            subprocess.run(["soffice", f"-env:UserInstallation={cls.profile}", "--headless", "--convert-to",
                            "xlsx", f"--infilter=CSV:{options}", "--outdir", target, os.path.join(d, source)],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
            cls.converted[name] = os.path.join(target, source.replace(".csv", ".xlsx"))
        target = os.path.join(WORK.name, "book")
        os.mkdir(target)
        subprocess.run(["soffice", f"-env:UserInstallation={cls.profile}", "--headless", "--convert-to",
                        "ods", "--outdir", target, cls.f.book],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        subprocess.run(["soffice", f"-env:UserInstallation={cls.profile}", "--headless", "--convert-to",
                        "xlsx", "--outdir", os.path.join(target, "again"), os.path.join(target, "dia.ods")],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        cls.book = os.path.join(target, "again", "dia.xlsx")

    def cells(self, path, sheet=None):
        book = openpyxl.load_workbook(path)
        ws = book[sheet] if sheet else book.active
        return [[(c.value, c.data_type) for c in row] for row in ws.iter_rows()]

    def expect_the_papers(self, rows, heading_at=0):
        heading = [v for v, _ in rows[heading_at]]
        self.assertEqual(len(rows) - heading_at - 1, len(self.f.ingredients))
        for row, line in zip(rows[heading_at + 1:], self.f.ingredients):
            self.assertEqual(row[0], (cols(line, 2, 8), "s"))
            w = row[2][0]
            for k, card in enumerate(self.f.cards, 1):
                value, kind = row[heading.index(card)]
                printed = cols(line, 9 * k + 27, 9 * k + 34)
                if value is None:
                    self.assertEqual(printed.strip(), "")
                    continue
                self.assertEqual(kind, "n", (row[0], card, value))
                whole, loose = (row[heading.index(card + " " + p)][0] for p in ("ENTERAS", "SUELTAS"))
                if "/" in printed:
                    self.assertEqual(picture(whole, 4, 0) + "/" + picture(loose, 3, 0), printed, (row[0], card))
                # The figure itself, to its four decimals.
                self.assertEqual(printed.split("/")[0].strip(), str(math.trunc(value)), (row[0], card, value, w))
            for value, kind in row:
                self.assertNotEqual(kind, "f")

    def test_spain_with_a_decimal_comma_and_mexico_with_a_point(self):
        for name in ("es", "mx"):
            with self.subTest(name):
                self.expect_the_papers(self.cells(self.converted[name]))

    def test_a_decimal_point_misleads_spain(self):
        # What the issue saw: with Spain's settings 1.374 kg became 1374,
        # which is why the CSV for a decimal comma exists.
        rows = self.cells(self.converted["es-plain"])
        meat = next(row for row in rows if row[0][0] == "1010002")
        self.assertIn((1374, "n"), meat)

    def test_texts_keep_their_letters_and_formulas_stay_texts(self):
        for name in ("es", "mx"):
            texts = [v for row in self.cells(self.converted[name]) for v, kind in row if kind == "s"]
            self.assertIn("CAFÉ EN GRANO (KG)", texts)
            self.assertIn("'=CEBOLLA BLANCA(KG)", texts)

    def test_the_workbook_as_libreoffice_reads_it(self):
        for sheet in ("VENTAS", "CONSUMO"):
            rows = self.cells(self.book, sheet)
            for row in rows:
                for value, kind in row:
                    self.assertNotEqual(kind, "f", (sheet, value))
        rows = self.cells(self.book, "CONSUMO")
        heading_at = next(i for i, row in enumerate(rows) if row[0][0] == "INSUMO")
        self.expect_the_papers(rows, heading_at)
        ventas = self.cells(self.book, "VENTAS")
        self.assertIn(("00101", "s"), [row[1] for row in ventas])
        self.assertIn(("=TACOS DE BISTEC(3)", "s"), [row[2] for row in ventas])


if __name__ == "__main__":
    suites = unittest.TestSuite()
    loader = unittest.TestLoader()
    suites.addTests(loader.loadTestsFromTestCase(LibreOffice if LIBREOFFICE else ReadBack))
    result = unittest.TextTestRunner(verbosity=2).run(suites)
    sys.exit(0 if result.wasSuccessful() else 1)
