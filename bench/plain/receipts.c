/*
 * The receipts of TALSEN6 as a plain C program, for the benchmark alone:
 * it exists to measure the floor of that run, what a program doing the same
 * work in the plainest way costs beside `cat` of the same files. It is no
 * part of the suite and no program of the installation runs it.
 *
 * In the folder it runs in, it does what TALSEN6 does with the benchmark's
 * installation, and leaves the same bytes: it reads PARAMT.QUE and the PLU
 * list ASC-B, writes the accepted PLUs into VTAPLU.VTA, walks VENTAS.QUE
 * adding the quantity and the amount of every sale to its PLU in the column
 * of its terminal (the same doubles, added in the same order), prints a
 * receipt per terminal on LPT1, and leaves VTAPLU.VTA, TARJET.VTA, an empty
 * 053PLC.VTA and the run record TALRUN.VTA.
 *
 * Single-threaded, no allocation and no system call per record: the queue
 * and the PLU list are read 128 KB at a time, the printer's bytes gather in
 * one buffer.
 *
 * What it leaves out, as the benchmark's installation has none of it: the
 * screen (header, work box, progress figures, end box, beeps, the key
 * awaited after a wrong queue date), the installation's batch file and the
 * suite's start program, the queue copy (a copy flag of "1" is refused),
 * the lock that keeps a second run out of the folder, a missing
 * PARAMT.QUE made empty, the error line and its retries (a locked file, a
 * printer fault, a full disk: it ends with a message instead), stop
 * signals, the limit on the length of an item of the PLU list, and
 * big-endian machines.
 *
 *   cc -std=c11 -O2 -o plain-receipts receipts.c && cd FOLDER && plain-receipts
 */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <fcntl.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

enum {
  READ_BYTES = 128 * 1024,
  QUEUE_RECORD = 128,
  PLU_RECORD = 189,
  COLUMNS = 10,
  SLOTS = 9,
  PRINTER_WIDTH = 150,
  ITEMS_PER_ENTRY = 28,
  /* The most bytes an item of the list may take: 28 items of 255
   * characters, quoted, with their commas. */
  LONGEST_ITEM = ITEMS_PER_ENTRY * (255 + 3) + 2,
  /* Codes that can enter the list: first digit 1-8, second and third 1-9. */
  MOST_PLUS = 8 * 9 * 9 * 100,
};

static void die(const char *what) {
  fprintf(stderr, "plain-receipts: %s: %s\n", what, errno ? strerror(errno) : "not handled");
  exit(1);
}

static int open_file(const char *name, int flags) {
  int fd = open(name, flags, 0666);
  if (fd < 0) die(name);
  return fd;
}

static void write_at(int fd, const char *bytes, size_t n, off_t at, const char *name) {
  while (n > 0) {
    ssize_t put = pwrite(fd, bytes, n, at);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) die(name);
    bytes += put;
    n -= (size_t)put;
    at += put;
  }
}

static size_t read_at(int fd, char *into, size_t n, off_t at, const char *name) {
  size_t got = 0;
  while (got < n) {
    ssize_t r = pread(fd, into + got, n - got, at + (off_t)got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) die(name);
    if (r == 0) break;
    got += (size_t)r;
  }
  return got;
}

/* ---- The value of a text field: blanks ignored, an optional sign, digits
 * and one point; reading stops at any other character; no digits, 0. The
 * value is the double nearest the text. */

static double general_value(const char *text, size_t n) {
  char number[96];
  size_t length = 0;
  int seen_sign = 0, seen_point = 0, seen_digit = 0;
  number[length++] = '0'; /* ".5" and "5." read as numbers too */
  for (size_t i = 0; i < n && length + 2 < sizeof number; ++i) {
    char c = text[i];
    if (c == ' ') continue;
    if ((c == '-' || c == '+') && !seen_sign && !seen_digit && !seen_point) {
      seen_sign = 1;
      if (c == '-') {
        number[0] = '-';
        number[length++] = '0';
      }
    } else if (c == '.' && !seen_point) {
      seen_point = 1;
      number[length++] = '.';
    } else if (c >= '0' && c <= '9') {
      seen_digit = 1;
      number[length++] = c;
    } else {
      break;
    }
  }
  if (!seen_digit) return 0;
  number[length] = '\0';
  return strtod(number, NULL);
}

/* The queue's own form of an amount or a decimal quantity, "00118.30":
 * seven digits over 100, both exact, so the one division rounds as the
 * conversion of the text does. */
static double field_value(const char *t) {
  unsigned d0 = (unsigned char)t[0] - '0', d1 = (unsigned char)t[1] - '0', d2 = (unsigned char)t[2] - '0',
           d3 = (unsigned char)t[3] - '0', d4 = (unsigned char)t[4] - '0', d6 = (unsigned char)t[6] - '0',
           d7 = (unsigned char)t[7] - '0';
  if (t[5] == '.' && d0 <= 9 && d1 <= 9 && d2 <= 9 && d3 <= 9 && d4 <= 9 && d6 <= 9 && d7 <= 9)
    return (double)(((((((d0 * 10 + d1) * 10 + d2) * 10 + d3) * 10 + d4) * 10 + d6) * 10) + d7) / 100.0;
  return general_value(t, 8);
}

/* ---- Figures as the pictures "#####", "#######.##" and "####" print them:
 * right-aligned, the value taken to 15 significant digits and then rounded
 * to the places shown, halves away from zero; a minus sign takes a
 * position; a 0 stands before the point of a value below 1 when a position
 * is free; a figure too wide is printed whole after a "%". */

static const double kPowers[] = {1, 10, 100, 1000, 10000};

/* The rounded |value| x 10^decimals as digits without leading zeros ("" for
 * 0) at out; their count. */
static size_t rounded_whole(double magnitude, int decimals, char *out) {
  double scaled = magnitude * kPowers[decimals];
  uint64_t rounded;
  if (scaled < 1e9) {
    /* Below 10^9 the product lies within 10^-6 of the 15-digit value
     * scaled: away from a half by more than 10^-5 both round alike. A
     * whole value plus an exact half is itself its 15-digit value. */
    uint32_t whole = (uint32_t)scaled;
    double fraction = scaled - (double)whole;
    if (fraction == 0) rounded = whole;
    else if (decimals == 0 && fraction == 0.5) rounded = (uint64_t)whole + 1;
    else if (fabs(fraction - 0.5) > 1e-5) rounded = (uint64_t)whole + (fraction >= 0.5);
    else goto by_digits;
    goto write;
  }
by_digits: {
    /* The 15 significant digits as printf rounds them, then rounded again
     * to the places. */
    char text[40];
    snprintf(text, sizeof text, "%.14e", magnitude);
    uint64_t m = 0;
    const char *p = text;
    for (; *p != 'e'; ++p)
      if (*p != '.') m = m * 10 + (uint64_t)(*p - '0');
    int exponent = atoi(p + 1);
    int shift = exponent - 14 + decimals; /* value x 10^decimals = m x 10^shift */
    if (shift >= 0) {
      size_t n = 0;
      if (m == 0) return 0;
      n = (size_t)snprintf(out, 24, "%llu", (unsigned long long)m);
      for (int i = 0; i < shift && n < 360; ++i) out[n++] = '0';
      return n;
    }
    if (-shift > 18) {
      rounded = 0;
    } else {
      uint64_t unit = 1;
      for (int i = 0; i < -shift; ++i) unit *= 10;
      rounded = m / unit + (m % unit >= unit / 2);
    }
  }
write:
  if (rounded == 0) return 0;
  char digits[24];
  size_t n = 0;
  while (rounded > 0) {
    digits[n++] = (char)('0' + rounded % 10);
    rounded /= 10;
  }
  for (size_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  return n;
}

/* The common figure, written straight into its field: a value of 0 or more
 * whose rounding is plain (see rounded_whole) and whose figure fits the
 * field. True, with the field's bytes at out; false, with out of no use,
 * for any other, which format_figure writes. */
static int fill_field(double value, int integers, int decimals, char *out) {
  if (!(value >= 0)) return 0;
  double scaled = value * kPowers[decimals];
  if (!(scaled < 1e9)) return 0;
  uint32_t v = (uint32_t)scaled;
  double fraction = scaled - (double)v;
  if (fraction != 0) {
    if (decimals == 0 && fraction == 0.5) ++v;
    else if (fabs(fraction - 0.5) <= 1e-5) return 0;
    else v += fraction >= 0.5;
  }
  char *p = out + integers + (decimals > 0 ? 1 + decimals : 0);
  for (int i = 0; i < decimals; ++i, v /= 10) *--p = (char)('0' + v % 10);
  if (decimals > 0) *--p = '.';
  /* A value below 1 keeps its 0 before the point. */
  if (v == 0) *--p = '0';
  for (; v > 0; v /= 10) {
    if (p == out) return 0; /* too wide */
    *--p = (char)('0' + v % 10);
  }
  while (p > out) *--p = ' ';
  return 1;
}

/* A figure for a field of `integers` positions and `decimals` places at
 * out (room for 400 bytes); the bytes written. */
static size_t format_figure(double value, int integers, int decimals, char *out) {
  if (isnan(value)) return (size_t)sprintf(out, "%%NaN");
  if (isinf(value)) return (size_t)sprintf(out, value > 0 ? "%%Inf" : "%%-Inf");
  char whole[400], text[400];
  size_t n = rounded_whole(fabs(value), decimals, whole);
  int negative = value < 0 && n > 0;
  /* The digit text: the whole digits, then the point and the places. */
  size_t length = 0;
  if (decimals == 0) {
    memcpy(text, whole, n);
    length = n;
  } else {
    size_t d = (size_t)decimals;
    size_t integer_digits = n > d ? n - d : 0;
    memcpy(text, whole, integer_digits);
    length = integer_digits;
    text[length++] = '.';
    for (size_t i = n; i < d; ++i) text[length++] = '0';
    memcpy(text + length, whole + integer_digits, n - integer_digits);
    length += n - integer_digits;
  }
  size_t width = (size_t)integers + (decimals > 0 ? 1 + (size_t)decimals : 0);
  int no_integer_digits = length == 0 || text[0] == '.';
  size_t body = length + (negative ? 1 : 0);
  char *p = out;
  if (body > width) {
    *p++ = '%';
    if (negative) *p++ = '-';
    if (no_integer_digits) *p++ = '0';
  } else {
    int zero_before_point = no_integer_digits && body < width;
    if (zero_before_point) ++body;
    for (size_t k = body; k < width; ++k) *p++ = ' ';
    if (negative) *p++ = '-';
    if (zero_before_point) *p++ = '0';
  }
  memcpy(p, text, length);
  return (size_t)(p - out) + length;
}

/* ---- The printer: LPT1, added to when it exists, made by the first bytes
 * printed. A column count for the tabs: bytes of 32 and above advance it. */

static char printer[READ_BYTES];
static size_t printed;
static int column = 1;
static int printer_fd = -1;

static void flush_printer(void) {
  if (printed == 0) return;
  if (printer_fd < 0) printer_fd = open_file("LPT1", O_WRONLY | O_CREAT | O_APPEND);
  size_t at = 0;
  while (at < printed) {
    ssize_t put = write(printer_fd, printer + at, printed - at);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) die("LPT1");
    at += (size_t)put;
  }
  printed = 0;
}

/* Room for n more bytes in the buffer. */
static char *printer_room(size_t n) {
  if (printed + n > sizeof printer) flush_printer();
  return printer + printed;
}

static void print_line_end(void) {
  char *p = printer_room(2);
  p[0] = '\r';
  p[1] = '\n';
  printed += 2;
  column = 1;
}

/* Text as the printer takes it: a line that runs past the width is
 * wrapped before its next character. */
static void print_text(const char *text, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = (unsigned char)text[i];
    if (c >= 32) {
      if (column > PRINTER_WIDTH) print_line_end();
      ++column;
    }
    *printer_room(1) = (char)c;
    ++printed;
  }
}

static void print_string(const char *text) { print_text(text, strlen(text)); }

/* Blanks up to column n; from a column past n, a line end first. */
static void print_tab(int n) {
  static const char blanks[] = "                                                  ";
  if (n < 1) n = 1;
  if (column > n) print_line_end();
  int count = n - column;
  while (count > 0) {
    int part = count < 50 ? count : 50;
    print_text(blanks, (size_t)part);
    count -= part;
  }
}

static void print_mode(int mode) {
  char escape[3] = {27, '!', (char)mode};
  print_text(escape, 3);
}

static void print_figure(double value, int integers, int decimals) {
  char text[400];
  if (fill_field(value, integers, decimals, text))
    print_text(text, (size_t)integers + (decimals > 0 ? 1 + (size_t)decimals : 0));
  else
    print_text(text, format_figure(value, integers, decimals, text));
}

/* ---- The clock, as the run record and the receipts show it. */

static void clock_texts(char date[11], char time_of_day[9]) {
  time_t now = time(NULL);
  struct tm t;
  localtime_r(&now, &t);
  snprintf(date, 11, "%02u-%02u-%04u", (unsigned)(t.tm_mon + 1) % 100, (unsigned)t.tm_mday % 100,
           (unsigned)(t.tm_year + 1900) % 10000);
  snprintf(time_of_day, 9, "%02u:%02u:%02u", (unsigned)t.tm_hour % 100, (unsigned)t.tm_min % 100,
           (unsigned)t.tm_sec % 100);
}

/* ---- The run record TALRUN.VTA: the program, running or ended, the
 * status, start and end, the queue's date. Written when the run starts,
 * when the date is found and when it ends. */

static struct {
  int fd;
  char record[64];
} run;

static void put_field(char *record, size_t position, size_t width, const char *text) {
  size_t n = strlen(text);
  memset(record + position - 1, ' ', width);
  memcpy(record + position - 1, text, n < width ? n : width);
}

static void start_run_record(void) {
  char date[11], time_of_day[9];
  clock_texts(date, time_of_day);
  memset(run.record, ' ', sizeof run.record);
  put_field(run.record, 1, 8, "TALSEN6");
  run.record[8] = '0';
  put_field(run.record, 13, 10, date);
  put_field(run.record, 23, 8, time_of_day);
  run.fd = open_file("TALRUN.VTA", O_RDWR | O_CREAT);
  write_at(run.fd, run.record, sizeof run.record, 0, "TALRUN.VTA");
}

static void note_queue_date(const char *mmddyy) {
  memcpy(run.record + 48, mmddyy, 6);
  write_at(run.fd, run.record, sizeof run.record, 0, "TALRUN.VTA");
}

static void end_run_record(int status) {
  char date[11], time_of_day[9], digits[4];
  clock_texts(date, time_of_day);
  run.record[8] = '1';
  snprintf(digits, sizeof digits, "%03d", status);
  put_field(run.record, 10, 3, digits);
  put_field(run.record, 31, 10, date);
  put_field(run.record, 41, 8, time_of_day);
  write_at(run.fd, run.record, sizeof run.record, 0, "TALRUN.VTA");
  close(run.fd);
}

/* ---- PARAMT.QUE: record 1 position 1 the copy flag; record 2 the company
 * name (1-40) and the PLU prefix (51-55). Bytes past the file are blanks. */

static struct {
  char company[40];
  size_t company_length;
  char prefix[5];
  int prefix_length;
} parameters;

static void read_parameters(void) {
  char records[256];
  memset(records, ' ', sizeof records);
  int fd = open("PARAMT.QUE", O_RDONLY);
  if (fd >= 0) {
    read_at(fd, records, sizeof records, 0, "PARAMT.QUE");
    close(fd);
  }
  if (records[0] == '1') {
    errno = 0;
    die("PARAMT.QUE asks for the queue copy from the server");
  }
  const char *r2 = records + 128;
  /* Trailing blanks removed, but a name of blanks only stays as it is. */
  int n = 40;
  while (n > 0 && r2[n - 1] == ' ') --n;
  if (n == 0) n = 40;
  memcpy(parameters.company, r2, (size_t)n);
  parameters.company_length = (size_t)n;
  memcpy(parameters.prefix, r2 + 50, 5);
  while (parameters.prefix_length < 5 && parameters.prefix[parameters.prefix_length] >= '0' &&
         parameters.prefix[parameters.prefix_length] <= '9')
    ++parameters.prefix_length;
}

/* ---- The PLU list: code, name and the sums of each accepted PLU. A
 * column's quantity and amount lie side by side, as a sale adds both. */

static struct {
  int count;
  char codes[MOST_PLUS][5];
  char names[MOST_PLUS][24];
  /* Whether the 18 characters a receipt prints of the name have no byte
   * below 32, which would not move the printer's column. */
  char plain_name[MOST_PLUS];
  double sums[MOST_PLUS][COLUMNS][2];
  /* Record numbers by the code's value, for a list in strictly ascending
   * order, where the halving search finds every code where it is. */
  int by_value[100000];
  int ascending;
} list;

/* ASC-B read item by item: items end at a comma or a line end; leading
 * blanks are skipped; a quoted item runs to its closing quote; an unquoted
 * one loses its trailing blanks; a line end right after a comma ends an
 * empty item; blank lines between items count for nothing. */
static struct {
  int fd;
  char buffer[READ_BYTES + LONGEST_ITEM + 8];
  size_t at, held;
  off_t offset; /* where the next read starts */
  int ended, after_comma;
} ascb;

/* Keeps the longest item and its line end in the buffer, or the rest of
 * the text. */
static void refill_list(void) {
  if (ascb.ended || ascb.held - ascb.at >= (size_t)LONGEST_ITEM + 2) return;
  memmove(ascb.buffer, ascb.buffer + ascb.at, ascb.held - ascb.at);
  ascb.held -= ascb.at;
  ascb.at = 0;
  size_t got = read_at(ascb.fd, ascb.buffer + ascb.held, READ_BYTES, ascb.offset, "ASC-B");
  ascb.offset += (off_t)got;
  /* A DOS end-of-file mark ends the text. */
  char *mark = memchr(ascb.buffer + ascb.held, 0x1a, got);
  if (mark != NULL) {
    got = (size_t)(mark - (ascb.buffer + ascb.held));
    ascb.ended = 1;
  }
  if (got == 0) ascb.ended = 1;
  ascb.held += got;
}

static int is_blank(char c) { return c == ' ' || c == '\t'; }
static int is_space(char c) { return is_blank(c) || c == '\r' || c == '\n'; }

static int list_at_end(void) {
  if (ascb.after_comma) return 0; /* an empty item is still to come */
  for (;;) {
    while (ascb.at < ascb.held && is_space(ascb.buffer[ascb.at])) ++ascb.at;
    if (ascb.at < ascb.held) return 0;
    if (ascb.ended) return 1;
    refill_list();
  }
}

/* The next item, valid until the next call. */
static const char *next_item(size_t *length) {
  const char *p, *end;
  for (;;) {
    refill_list();
    p = ascb.buffer + ascb.at;
    end = ascb.buffer + ascb.held;
    if (!ascb.after_comma)
      while (p < end && is_space(*p)) ++p;
    while (p < end && is_blank(*p)) ++p;
    ascb.at = (size_t)(p - ascb.buffer);
    if (ascb.ended || ascb.held - ascb.at >= (size_t)LONGEST_ITEM + 2) break;
  }
  if (p == end && !ascb.after_comma) {
    errno = 0;
    die("ASC-B ends inside an entry");
  }
  const char *item;
  if (p < end && *p == '"') {
    const char *close = memchr(p + 1, '"', (size_t)(end - p - 1));
    if (close == NULL) close = end;
    item = p + 1;
    *length = (size_t)(close - p - 1);
    p = close == end ? end : close + 1;
    while (p < end && *p != ',' && *p != '\n') ++p;
  } else {
    const char *stop = p;
    while (stop < end && *stop != ',' && *stop != '\r' && *stop != '\n') ++stop;
    const char *last = stop;
    while (last > p && is_blank(last[-1])) --last;
    item = p;
    *length = (size_t)(last - p);
    p = stop;
  }
  int comma = p < end && *p == ',';
  if (comma) {
    ++p;
  } else {
    if (p < end && *p == '\r') ++p;
    if (p < end && *p == '\n') ++p;
  }
  ascb.after_comma = comma;
  ascb.at = (size_t)(p - ascb.buffer);
  return item;
}

static int plain_text(const char *text, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if ((unsigned char)text[i] < 32) return 0;
  return 1;
}

/* Characters 2 to 1 + width of an item, blank-padded to width; how many
 * the item had. */
static size_t from_second(const char *item, size_t length, size_t width, char *field) {
  size_t n = length <= 1 ? 0 : length - 1 < width ? length - 1 : width;
  memset(field, ' ', width);
  memcpy(field, item + 1, n);
  return n;
}

/* The value of a code of five digits, -1 for any other. */
static int five_digits(const char *code) {
  unsigned d0 = (unsigned char)code[0] - '0', d1 = (unsigned char)code[1] - '0',
           d2 = (unsigned char)code[2] - '0', d3 = (unsigned char)code[3] - '0',
           d4 = (unsigned char)code[4] - '0';
  if (d0 > 9 || d1 > 9 || d2 > 9 || d3 > 9 || d4 > 9) return -1;
  return (int)((((d0 * 10 + d1) * 10 + d2) * 10 + d3) * 10 + d4);
}

/* A code enters the list when its value is above 9999, it does not start
 * with "9" and its second and third characters are not "0". */
static int accepts_code(const char *code, size_t n) {
  /* Five digits, as nearly every code: above 9999 unless the first is 0. */
  if (n == 5 && five_digits(code) >= 0) return code[0] != '0' && code[0] != '9' && code[1] != '0' && code[2] != '0';
  if (general_value(code, n) <= 9999) return 0;
  if (n > 1 && code[1] == '0') return 0;
  if (n > 2 && code[2] == '0') return 0;
  return n == 0 || code[0] != '9';
}

/* The next entry when it is one whole line of the common shape: 28 items,
 * each unquoted or quoted with its comma or the line end right after the
 * closing quote, no blank or tab around them and no CR but the line end's.
 * True, with items 2 and 3 at items[] and the line taken; false, with
 * nothing taken, for any other entry, which is read item by item. */
static int take_plain_line(const char **items, size_t *lengths) {
  if (ascb.after_comma) return 0;
  refill_list();
  const char *p = ascb.buffer + ascb.at;
  size_t held = ascb.held - ascb.at;
  const char *line_end = memchr(p, '\n', held < (size_t)LONGEST_ITEM + 2 ? held : (size_t)LONGEST_ITEM + 2);
  if (line_end == NULL) return 0;
  const char *end = line_end > p && line_end[-1] == '\r' ? line_end - 1 : line_end;
  int count = 0;
  for (;;) {
    const char *item, *after;
    size_t length;
    if (p < end && *p == '"') {
      const char *close = memchr(p + 1, '"', (size_t)(end - p - 1));
      if (close == NULL) return 0;
      item = p + 1;
      length = (size_t)(close - item);
      after = close + 1;
    } else {
      after = p;
      while (after < end && *after != ',' && *after != '\r' && *after != ' ' && *after != '\t') ++after;
      item = p;
      length = (size_t)(after - p);
    }
    if (after < end && *after != ',') return 0;
    if (count == 1 || count == 2) {
      items[count - 1] = item;
      lengths[count - 1] = length;
    }
    ++count;
    if (after == end) break;
    p = after + 1;
    /* A line end right after a comma ends an empty item. */
    if (p == end) {
      ++count;
      break;
    }
  }
  if (count != ITEMS_PER_ENTRY) return 0;
  ascb.at = (size_t)(line_end + 1 - ascb.buffer);
  return 1;
}

static void load_list(void) {
  ascb.fd = open_file("ASC-B", O_RDONLY);
  while (!list_at_end()) {
    char code[5], name[24];
    const char *items[2];
    size_t lengths[2], code_length;
    if (take_plain_line(items, lengths)) {
      code_length = from_second(items[0], lengths[0], 5, code);
      from_second(items[1], lengths[1], 24, name);
    } else {
      size_t length;
      next_item(&length);
      const char *item = next_item(&length);
      code_length = from_second(item, length, 5, code);
      item = next_item(&length);
      from_second(item, length, 24, name);
      for (int i = 3; i < ITEMS_PER_ENTRY; ++i) next_item(&length);
    }
    if (!accepts_code(code, code_length)) continue;
    if (list.count == MOST_PLUS) {
      errno = 0;
      die("ASC-B holds more entries than there are codes");
    }
    memcpy(list.codes[list.count], code, 5);
    memcpy(list.names[list.count], name, 24);
    list.plain_name[list.count] = (char)plain_text(name, 18);
    ++list.count;
  }
  close(ascb.fd);
  list.ascending = 1;
  for (int k = 1; k < list.count && list.ascending; ++k)
    list.ascending = memcmp(list.codes[k - 1], list.codes[k], 5) < 0;
  if (list.ascending)
    for (int k = 0; k < list.count; ++k) list.by_value[five_digits(list.codes[k])] = k + 1;
}

/* The record number of a code, 0 when the halving search does not find it. */
static int look_up(const char *code) {
  if (list.ascending) {
    int value = five_digits(code);
    return value < 0 ? 0 : list.by_value[value];
  }
  int low = 1, high = list.count;
  while (high >= low) {
    int middle = (low + high) / 2;
    int order = memcmp(code, list.codes[middle - 1], 5);
    if (order == 0) return middle;
    if (order < 0) high = middle - 1; else low = middle + 1;
  }
  return 0;
}

/* ---- The group table: the first nine terminals met take the slots, in
 * order; every further one is counted in column 10, and so is a sale whose
 * key is four blanks, which takes no slot. A terminal's column, once
 * given, is remembered by its two characters. */

static char slots[SLOTS][4];
static unsigned char column_of_terminal[65536];

static int group_column(unsigned char first, unsigned char second) {
  unsigned place = (unsigned)first << 8 | second;
  if (column_of_terminal[place] != 0) return column_of_terminal[place];
  char key[4] = {' ', ' ', (char)first, (char)second};
  int found = COLUMNS;
  if (memcmp(key, "    ", 4) != 0) {
    for (int k = 0; k < SLOTS; ++k) {
      if (memcmp(slots[k], key, 4) == 0) { found = k + 1; break; }
      if (memcmp(slots[k], "    ", 4) == 0) {
        memcpy(slots[k], key, 4);
        found = k + 1;
        break;
      }
    }
  }
  column_of_terminal[place] = (unsigned char)found;
  return found;
}

/* ---- The queue. */

static char queue_block[READ_BYTES];

static int date_is_valid(const char *mmddyy) {
  for (int i = 0; i < 6; ++i)
    if (mmddyy[i] < '0' || mmddyy[i] > '9') return 0;
  int month = (mmddyy[0] - '0') * 10 + mmddyy[1] - '0';
  int day = (mmddyy[2] - '0') * 10 + mmddyy[3] - '0';
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

/* The business date: the first date record of 100..500, else of 2..500,
 * else record 1's positions 41-46; 0 when none is valid. All of them lie
 * in the first block. */
static const char *queue_date(int64_t records) {
  int64_t last = records < 500 ? records : 500;
  int64_t found = 0;
  for (int64_t n = 100; n <= last && !found; ++n)
    if (queue_block[(n - 1) * QUEUE_RECORD + 8] == '0') found = n;
  for (int64_t n = 2; n <= last && !found; ++n)
    if (queue_block[(n - 1) * QUEUE_RECORD + 8] == '0') found = n;
  if (found && date_is_valid(queue_block + (found - 1) * QUEUE_RECORD + 9))
    return queue_block + (found - 1) * QUEUE_RECORD + 9;
  if (date_is_valid(queue_block + 40)) return queue_block + 40;
  return NULL;
}

/* The sums lie beyond the processor's caches: a sale's addition waits for
 * WAITING more sales while its sums are fetched. Each sum still takes its
 * additions in the order of the queue. A slot without an addition adds 0
 * to a sum of no PLU. */
enum { WAITING = 16 };
struct addition {
  double *sums;
  double quantity, amount;
};
static double no_plu[2];
static struct addition waiting[WAITING];
static unsigned waited;

static void add(const struct addition *a) {
  a->sums[0] += a->quantity;
  a->sums[1] += a->amount;
}

#if defined(__GNUC__)
#define prefetch(address) __builtin_prefetch((address), 1)
#else
#define prefetch(address) ((void)(address))
#endif

/* Adds every sale to its PLU's sums; false when the date is wrong. */
static int add_up_sales(void) {
  int fd = open_file("VENTAS.QUE", O_RDONLY | O_CREAT);
  struct stat st;
  if (fstat(fd, &st) != 0) die("VENTAS.QUE");
  /* A partial last record is no data. */
  int64_t records = (int64_t)st.st_size / QUEUE_RECORD;
  size_t got = read_at(fd, queue_block, sizeof queue_block, 0, "VENTAS.QUE");
  memset(queue_block + got, 0, sizeof queue_block - got);
  const char *date = queue_date(records);
  if (date == NULL) {
    close(fd);
    return 0;
  }
  note_queue_date(date);
  for (int i = 0; i < WAITING; ++i) waiting[i] = (struct addition){no_plu, 0, 0};
  int64_t first = 1; /* the block's first record */
  for (int64_t n = 2; n <= records; ++n) {
    if (n >= first + READ_BYTES / QUEUE_RECORD) {
      first = n;
      read_at(fd, queue_block, sizeof queue_block, (off_t)(n - 1) * QUEUE_RECORD, "VENTAS.QUE");
    }
    const char *r = queue_block + (n - first) * QUEUE_RECORD;
    char type = r[8];
    if (type != '1') {
      if (type == '0' || type == '2' || type == '3') continue;
      break;
    }
    if (r[29] == 'V' || r[29] == 'v' || r[30] == '9') continue;
    double quantity = r[28] >= '0' && r[28] <= '9' ? r[28] - '0' : 0;
    /* The decimal quantity counts only with its point in position 66. */
    if (r[65] == '.') {
      double decimal = field_value(r + 60);
      if (decimal != 0) quantity = decimal;
    }
    double amount = field_value(r + 69);
    /* The column first: a terminal whose first sale's PLU is not listed
     * still takes its slot. */
    int c = group_column((unsigned char)r[16], (unsigned char)r[17]);
    int plu = look_up(r + 30);
    if (plu == 0) continue;
    double *sums = list.sums[plu - 1][c - 1];
    prefetch(sums);
    struct addition *slot = &waiting[waited++ % WAITING];
    add(slot);
    *slot = (struct addition){sums, quantity, amount};
  }
  for (int i = 0; i < WAITING; ++i) add(&waiting[waited++ % WAITING]);
  close(fd);
  return 1;
}

/* ---- The receipts: for each column with a positive quantity of a listed
 * PLU, a heading, a line a PLU, the totals, blank paper and the cut. */

static void print_heading(int c) {
  char date[11], time_of_day[9];
  clock_texts(date, time_of_day);
  print_mode(114);
  print_string(" VENTA DE PLUs x POS");
  print_line_end();
  print_mode(14);
  print_tab(11);
  print_text(parameters.company, parameters.company_length);
  print_string(" ");
  print_line_end();
  char day[9] = {date[0], date[1], '/', date[3], date[4], '/', date[8], date[9], '\0'};
  print_string(day);
  print_tab(36);
  print_text(time_of_day, 5);
  print_line_end();
  print_string("----------------------------------------");
  print_line_end();
  print_string(" Plu     Nombre          Cant    Importe");
  print_line_end();
  print_string(" ");
  print_line_end();
  print_mode(114);
  print_string("POS ");
  if (c < COLUMNS) print_text(slots[c - 1] + 2, 2);
  print_mode(14);
  print_tab(11);
  print_line_end();
}


/* The code at 1, the first 18 characters of the name at 7, the quantity at
 * 25 and the amount at 31. A line from column 1 whose pieces are plain
 * text and whose figures fill their fields is written in one piece. */
static void print_detail(const char *code, const char *name, int plain_name, double quantity, double amount) {
  /* A listed code is five digits. */
  if (column == 1 && plain_name) {
    char *line = printer_room(42);
    memcpy(line, code, 5);
    line[5] = ' ';
    memcpy(line + 6, name, 18);
    line[29] = ' ';
    if (fill_field(quantity, 5, 0, line + 24) && fill_field(amount, 7, 2, line + 30)) {
      line[40] = '\r';
      line[41] = '\n';
      printed += 42;
      return;
    }
  }
  print_tab(1);
  print_text(code, 5);
  print_tab(7);
  print_text(name, 18);
  print_tab(25);
  print_figure(quantity, 5, 0);
  print_tab(31);
  print_figure(amount, 7, 2);
  print_line_end();
}

static int selected(const char *code) {
  return parameters.prefix_length == 0 || memcmp(code, parameters.prefix, (size_t)parameters.prefix_length) == 0;
}

static void print_receipts(void) {
  for (int c = 1; c <= COLUMNS; ++c) {
    int lines = 0;
    double quantity_total = 0, amount_total = 0;
    for (int n = 0; n < list.count; ++n) {
      const double *sums = list.sums[n][c - 1];
      double quantity = sums[0];
      /* A listed code is five digits, never the blank code the receipts
       * leave out. */
      if (!(quantity > 0) || !selected(list.codes[n])) continue;
      if (lines == 0) print_heading(c);
      print_detail(list.codes[n], list.names[n], list.plain_name[n], quantity, sums[1]);
      ++lines;
      quantity_total += quantity;
      amount_total += sums[1];
    }
    if (lines == 0) continue;
    print_string("      TOTALES ");
    print_figure(lines, 4, 0);
    print_string(" Plus");
    print_tab(25);
    print_figure(quantity_total, 5, 0);
    print_tab(31);
    print_figure(amount_total, 7, 2);
    print_line_end();
    for (int i = 0; i < 8; ++i) print_line_end();
    print_string("\x1bi ");
    print_line_end();
  }
  flush_printer();
}

/* ---- The work files. */

/* VTAPLU.VTA: code, name, ten quantities and ten amounts as little-endian
 * reals, a record a PLU; records past the list keep what they held. */
static void write_plu_records(int fd) {
  static char block[READ_BYTES / PLU_RECORD * PLU_RECORD];
  size_t held = 0;
  off_t at = 0;
  for (int n = 0; n < list.count; ++n) {
    char *r = block + held;
    memcpy(r, list.codes[n], 5);
    memcpy(r + 5, list.names[n], 24);
    for (int c = 0; c < COLUMNS; ++c) {
      memcpy(r + 29 + 8 * c, &list.sums[n][c][0], 8);
      memcpy(r + 109 + 8 * c, &list.sums[n][c][1], 8);
    }
    held += PLU_RECORD;
    if (held == sizeof block) {
      write_at(fd, block, held, at, "VTAPLU.VTA");
      at += (off_t)held;
      held = 0;
    }
  }
  write_at(fd, block, held, at, "VTAPLU.VTA");
}

int main(void) {
  start_run_record();
  read_parameters();
  int plus_fd = open_file("VTAPLU.VTA", O_RDWR | O_CREAT);
  int groups_fd = open_file("TARJET.VTA", O_RDWR | O_CREAT);
  /* Opened with the others, as the program does; nothing reads or writes it. */
  close(open_file("053PLC.VTA", O_RDWR | O_CREAT));
  memset(slots, ' ', sizeof slots);
  load_list();
  int status = add_up_sales() ? 0 : 5;
  print_receipts();
  write_plu_records(plus_fd);
  write_at(groups_fd, &slots[0][0], sizeof slots, 0, "TARJET.VTA");
  close(plus_fd);
  close(groups_fd);
  end_run_record(status);
  return status;
}
