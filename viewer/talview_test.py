#!/usr/bin/env python3
"""talview checked with readers of its own kind: the PDFs of a TALSEN, a
TALSEN4 and a TALSEN6 printout read back with pdftotext and pdfinfo, a page
measured on the pixels that pdftoppm makes, and printer files made by hand
that pin the width of every print mode.

Usage: talview_test.py BUILD_DIR"""

import fcntl
import os
import re
import subprocess
import sys
import tempfile
import unittest

BUILD = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else "build"
TALVIEW = os.path.join(BUILD, "talview")
CONDENSED = 72 / (120 / 7)  # points a condensed character
RECEIPT = 72 / 15
LINE_MARGIN = 18
RECEIPT_MARGIN = 10.8
# Every folder a test makes goes when the tests end.
WORK = tempfile.TemporaryDirectory(prefix="talview_test.")


def folder(prefix):
    return tempfile.mkdtemp(prefix=prefix, dir=WORK.name)


def run(*args, cwd=None):
    return subprocess.run(args, cwd=cwd, check=True, stdout=subprocess.PIPE,
                          stdin=subprocess.DEVNULL).stdout.decode("utf-8")


def text_pages(text):
    """The pages of talview --text, each a list of lines."""
    pages = []
    for line in text.split("\n")[:-1]:
        if re.match(r"-{16} page \d+ \(\d+ lines\)$", line):
            pages.append([])
        elif not line.startswith("- - - - - - - - - - cut"):
            pages[-1].append(line)
    return pages


def pdf_pages(pdf, pitch, margin):
    """pdftotext's reading of each page, on a grid of `pitch` points, with
    the left margin taken off."""
    out = run("pdftotext", "-layout", "-fixed", str(pitch), pdf, "-")
    skip = int(margin / pitch)
    pages = out.split("\f")[:-1]
    result = []
    for page in pages:
        lines = page.split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        for line in lines:
            assert line[:skip].strip() == "", repr(line)
        result.append([line[skip:] for line in lines])
    return result


def printed(lines):
    return [line.rstrip() for line in lines if line.strip()]


def words(line):
    return line.split()


def pdfinfo(pdf):
    info = {}
    for line in run("pdfinfo", pdf).splitlines():
        key, _, value = line.partition(":")
        info[key.strip()] = value.strip()
    return info


class Sample:
    """The sample restaurant's three printouts, made once."""
    dir = None

    @classmethod
    def make(cls):
        if cls.dir:
            return cls.dir
        cls.dir = folder("sample.")
        d = cls.dir
        run(os.path.join(BUILD, "make_sample"), ".", cwd=d)
        for program in ("talnew", "talnew2"):
            run(os.path.join(BUILD, program), cwd=d)
        for program in ("talsen", "talsen4", "talsen6"):
            subprocess.run([os.path.join(BUILD, program)], cwd=d, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, check=False)
            os.rename(os.path.join(d, "LPT1"), os.path.join(d, program + ".lpt"))
            run(TALVIEW, program + ".lpt", "-o", program + ".pdf", cwd=d)
        return d


class SamplePrintouts(unittest.TestCase):
    def check_printout(self, program, pitch, margin, body):
        """The text of every page read back from the PDF: each printed line
        in its order with its words, and the lines printed in one pitch
        (those whose numbers `body` picks from a page) column for column.
        Lines with pica or double-width parts stand at their true widths on
        paper, so pdftotext puts them on another grid than the text form's
        one column a character."""
        d = Sample.make()
        text = text_pages(run(TALVIEW, program + ".lpt", "--text", cwd=d))
        pdf = pdf_pages(os.path.join(d, program + ".pdf"), pitch, margin)
        self.assertEqual(len(pdf), len(text))
        self.assertEqual(int(pdfinfo(os.path.join(d, program + ".pdf"))["Pages"]), len(text))
        columns_checked = 0
        for number, (want, got) in enumerate(zip(text, pdf), 1):
            want, got = printed(want), printed(got)
            self.assertEqual([words(l) for l in got], [words(l) for l in want], f"page {number}")
            for i in body(want):
                self.assertEqual(got[i], want[i], f"page {number}")
                columns_checked += 1
        self.assertGreater(columns_checked, 20)
        return text

    @staticmethod
    def condensed_lines(lines):
        # A line report's page is condensed from its box top (╒) down; the
        # header above has pica, elite and double-width parts. The lines of
        # sales without a recipe are condensed too.
        top = next((i for i, l in enumerate(lines) if l.startswith("╒")), len(lines))
        return [i for i, l in enumerate(lines) if i >= top or l.startswith(">>>")]

    @staticmethod
    def single_width_lines(lines):
        # All of a receipt but its double-width title and terminal label.
        return [i for i, l in enumerate(lines) if "VENTA DE PLUs x POS" not in l and not l.startswith("POS ")]

    def test_talsen_sales_and_consumption_reports(self):
        text = self.check_printout("talsen", CONDENSED, LINE_MARGIN, self.condensed_lines)
        self.assertTrue(any("CONSUMO DE INSUMOS POR TARJETA" in l for p in text for l in p))
        info = pdfinfo(os.path.join(Sample.make(), "talsen.pdf"))
        self.assertEqual(info["Page size"], "612 x 792 pts (letter)")

    def test_talsen4_group_report(self):
        self.check_printout("talsen4", CONDENSED, LINE_MARGIN, self.condensed_lines)

    def test_talsen6_receipts(self):
        text = self.check_printout("talsen6", RECEIPT, RECEIPT_MARGIN, self.single_width_lines)
        d = Sample.make()
        info = pdfinfo(os.path.join(d, "talsen6.pdf"))
        self.assertTrue(info["Page size"].startswith("216 x "), info["Page size"])
        # One page a receipt: as many as there are terminal labels.
        self.assertEqual(len(text), sum(l.startswith("POS ") for p in text for l in p))
        roll = os.path.join(d, "roll.pdf")
        run(TALVIEW, "talsen6.lpt", "--roll", "-o", roll, cwd=d)
        self.assertEqual(pdfinfo(roll)["Pages"], "1")


def ink_columns(pgm, top, bottom, left, right):
    """x of every pixel column between left and right that has ink in the
    rows top to bottom of a binary PGM."""
    width, height, pixels = pgm
    cols = []
    for x in range(max(0, left), min(width, right)):
        if any(pixels[y * width + x] < 128 for y in range(max(0, top), min(height, bottom))):
            cols.append(x)
    return cols


def read_pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    m = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    width, height = int(m.group(1)), int(m.group(2))
    return width, height, data[m.end():]


def word_boxes(pdf, page=1):
    """pdftotext's boxes of the words of a page: (text, xMin, yMin, xMax, yMax)."""
    out = run("pdftotext", "-bbox", "-f", str(page), "-l", str(page), pdf, "-")
    return [(m.group(5), float(m.group(1)), float(m.group(2)), float(m.group(3)), float(m.group(4)))
            for m in re.finditer(r'<word xMin="(-?[\d.]+)" yMin="(-?[\d.]+)" xMax="(-?[\d.]+)" yMax="(-?[\d.]+)">([^<]*)</word>', out)]


class PixelMeasure(unittest.TestCase):
    def test_total_heading_stands_over_the_last_digit_column(self):
        # On the group report the heading "TOTAL" fills columns 129 to 133;
        # the grand total ends in column 133. Measured on the ink: the T is
        # centred in its column and the last digit four columns to its right,
        # both where condensed columns of 4.2 points put them.
        d = Sample.make()
        pdf = os.path.join(d, "talsen4.pdf")
        dpi = 300
        run("pdftoppm", "-r", str(dpi), "-gray", "-f", "1", "-l", "1", pdf, os.path.join(d, "page"))
        pgm = read_pgm(next(os.path.join(d, f) for f in os.listdir(d) if f.startswith("page") and f.endswith(".pgm")))
        px = dpi / 72
        boxes = word_boxes(pdf)
        heading = next(b for b in boxes if b[0] == "TOTAL")
        total = [b for b in boxes if b[0] == "TOTAL:"][0]
        grand = [b for b in boxes if abs(b[2] - total[2]) < 1 and re.match(r"\d+$", b[0])][-1]

        def ink_centre(x_from, x_to, box):
            cols = ink_columns(pgm, int(box[2] * px), int(box[4] * px), int(x_from * px), int(x_to * px))
            self.assertTrue(cols)
            return (cols[0] + cols[-1] + 1) / 2 / px

        t_centre = ink_centre(heading[1], heading[1] + CONDENSED, heading)
        digit_centre = ink_centre(grand[3] - CONDENSED, grand[3], grand)
        self.assertAlmostEqual(t_centre, LINE_MARGIN + 128.5 * CONDENSED, delta=CONDENSED / 10)
        self.assertAlmostEqual(digit_centre - t_centre, 4 * CONDENSED, delta=CONDENSED / 10)


class HandMadeFiles(unittest.TestCase):
    def view(self, name, data, *options):
        d = folder("modes.")
        path = os.path.join(d, name)
        with open(path, "wb") as f:
            f.write(data)
        pdf = os.path.join(d, "out.pdf")
        run(TALVIEW, path, "-o", pdf, *options)
        return pdf

    def test_each_part_of_a_line_has_the_width_of_its_pitch(self):
        # Pica, elite, condensed, double-width pica and double-width elite
        # parts, each one inch or a known fraction of it.
        parts = [(0, "P" * 10, 72), (1, "E" * 12, 72), (4, "C" * 12, 50.4), (32, "W" * 5, 72), (33, "D" * 6, 72)]
        data = b"".join(b"\x1b!" + bytes([mode]) + text.encode() + b"\x1b!\x00 " for mode, text, _ in parts)
        pdf = self.view("modes", data + b"\r\n")
        boxes = {b[0]: b for b in word_boxes(pdf)}
        x = LINE_MARGIN
        for mode, text, width in parts:
            box = boxes[text]
            self.assertAlmostEqual(box[1], x, delta=0.1 * 7.2, msg=f"mode {mode} starts")
            self.assertAlmostEqual(box[3] - box[1], width, delta=0.1 * 7.2, msg=f"mode {mode} width")
            x += width + 7.2  # and the pica blank after it

    def test_box_lines_join_from_cell_to_cell_and_stay_text(self):
        # Ten "═" on line 1, then "│" on lines 2 to 4: two unbroken rows of
        # ink across the ten cells, one unbroken column down three lines.
        pdf = self.view("box", b"\xcd" * 10 + b"\r\n" + b"\xb3\r\n" * 3)
        self.assertEqual(run("pdftotext", "-layout", pdf, "-").split("\n")[0].strip(), "═" * 10)
        dpi = 300
        px = dpi / 72
        run("pdftoppm", "-r", str(dpi), "-gray", pdf, pdf[:-4])
        width, height, pixels = read_pgm(pdf[:-4] + "-1.pgm")

        def ink(x, y):
            return pixels[y * width + x] < 128
        left, right = int(LINE_MARGIN * px) + 1, int((LINE_MARGIN + 72) * px) - 1
        full_rows = [y for y in range(int(12 * px)) if all(ink(x, y) for x in range(left, right))]
        self.assertEqual(len({y for y in full_rows if y - 1 not in full_rows}), 2, "a double line")
        x = int((LINE_MARGIN + 3.6) * px)
        column = [any(ink(x + dx, y) for dx in (-1, 0, 1)) for y in range(int(12 * px), int(48 * px))]
        self.assertTrue(all(column), "the vertical line is broken")
        self.assertFalse(any(any(ink(x, y) for x in range(width)) for y in range(int(49 * px), int(60 * px))))

    def test_receipt_modes_and_the_cut(self):
        data = b"\x1b!\x00" + b"N" * 40 + b"\r\n\x1b!\x20" + b"W" * 20 + b"\r\n\x1b!\x00end\r\n\x1bi \r\n"
        pdf = self.view("receipt", data)
        boxes = {b[0]: b for b in word_boxes(pdf)}
        self.assertAlmostEqual(boxes["N" * 40][3] - boxes["N" * 40][1], 40 * RECEIPT, delta=0.1 * RECEIPT)
        self.assertAlmostEqual(boxes["W" * 20][3] - boxes["W" * 20][1], 40 * RECEIPT, delta=0.1 * RECEIPT)
        info = pdfinfo(pdf)
        self.assertEqual(info["Pages"], "1")
        self.assertEqual(info["Page size"], "216 x 42 pts")  # three lines and the strip below the cut
        # Read as a line printer file, the same bytes make a letter page.
        self.assertEqual(pdfinfo(self.view("receipt", data, "--printer", "line"))["Page size"],
                         "612 x 792 pts (letter)")

    def test_a_preview_replaces_its_file_whole_and_clears_what_a_killed_run_left(self):
        d = folder("replace.")
        pdf = os.path.join(d, "r.pdf")
        stale, held = "r.pdf.tarvo-tmp-AAAAAA", "r.pdf.tarvo-tmp-BBBBBB"
        for name in ("r.pdf", stale, held):
            with open(os.path.join(d, name), "wb") as f:
                f.write(b"old")
        with open(os.path.join(d, "LPT1"), "wb") as f:
            f.write(b"x\r\n")
        # A writer still at work holds the lock on its temporary file.
        with open(os.path.join(d, held), "rb") as writer:
            fcntl.flock(writer, fcntl.LOCK_EX)
            run(TALVIEW, "-o", "r.pdf", cwd=d)
            # The temporary of a live writer stays; the one nobody holds goes.
            self.assertEqual(sorted(os.listdir(d)), ["LPT1", "r.pdf", held])
        self.assertEqual(pdfinfo(pdf)["Pages"], "1")

    def test_paper_sizes(self):
        for paper, size in (("a4", "595.28 x 841.89 pts (A4)"), ("fanfold-14", "1008 x 792 pts")):
            self.assertEqual(pdfinfo(self.view("p", b"x\r\n\f\r\ny\r\n", "--paper", paper))["Page size"], size)
            self.assertEqual(pdfinfo(self.view("p", b"x\r\n\f\r\ny\r\n", "--paper", paper))["Pages"], "2")


class Refusals(unittest.TestCase):
    def test_bad_input_and_arguments_end_with_their_status(self):
        d = folder("refusals.")
        os.mkfifo(os.path.join(d, "pipe"))
        open(os.path.join(d, "empty"), "wb").close()
        with open(os.path.join(d, "LPT1"), "wb") as f:
            f.write(b"x\r\n")
        os.mkdir(os.path.join(d, "folder"))
        cases = [
            (["missing", "--text"], 1, "cannot read missing: No such file"),
            # A spooler's pipe is never read: no wait for a writer.
            (["pipe", "--text"], 1, "not a printer file"),
            (["empty", "--text"], 1, "puts nothing on paper"),
            (["-o", "folder"], 1, "cannot write folder: Is a directory"),
            (["-o", "/dev/full"], 1, "cannot write /dev/full: No space left on device"),
            ([], 2, "say what to make"),
            (["--paper", "legal", "--text"], 2, "unknown paper legal"),
            (["--printer", "laser", "--text"], 2, "unknown printer laser"),
            (["--png", "pages", "--dpi", "0"], 2, "--dpi takes"),
            (["a", "b", "--text"], 2, "one printer file at a time"),
            (["--text", "--", "LPT1", "--roll"], 2, "one printer file at a time"),
            (["--text", "--dpi"], 2, "--dpi needs a value"),
            (["--text=yes"], 2, "--text takes no value"),
            (["-x", "--text"], 2, "unknown option -x"),
        ]
        for args, status, message in cases:
            r = subprocess.run([TALVIEW] + args, cwd=d, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, timeout=30)
            self.assertEqual(r.returncode, status, args)
            self.assertIn(message, r.stderr.decode(), args)
        self.assertEqual(sorted(os.listdir(d)), ["LPT1", "empty", "folder", "pipe"])
        self.assertEqual(os.listdir(os.path.join(d, "folder")), [])

    def test_text_that_cannot_be_written_is_a_failure(self):
        d = folder("full.")
        with open(os.path.join(d, "LPT1"), "wb") as f:
            f.write(b"x\r\n")
        for args in (["--text"], ["--help"], ["-h"], ["--version"]):
            with open("/dev/full", "wb") as full:
                r = subprocess.run([TALVIEW] + args, cwd=d, stdin=subprocess.DEVNULL, stdout=full,
                                   stderr=subprocess.PIPE, timeout=30)
            self.assertEqual(r.returncode, 1, args)
            self.assertEqual(r.stderr.decode(), "talview: standard output: No space left on device\n", args)


class CommandLine(unittest.TestCase):
    def test_options_as_gnu_tools_take_them(self):
        d = folder("options.")
        with open(os.path.join(d, "x -- y"), "wb") as f:
            f.write(b"x\r\n")
        plain = run(TALVIEW, "x -- y", "--text", cwd=d)
        self.assertIn("x", plain)
        # --name=value, options after the file, "--" before a file name.
        self.assertEqual(run(TALVIEW, "--text", "--paper=a4", "--", "x -- y", cwd=d),
                         run(TALVIEW, "x -- y", "--paper", "a4", "--text", cwd=d))
        self.assertEqual(run(TALVIEW, "-h", cwd=d), run(TALVIEW, "--help", cwd=d))
        self.assertTrue(run(TALVIEW, "-h").startswith("usage: talview"))
        run(TALVIEW, "x -- y", "--output=out.pdf", cwd=d)
        self.assertEqual(pdfinfo(os.path.join(d, "out.pdf"))["Pages"], "1")


if __name__ == "__main__":
    unittest.main()
