#include "audit/consumption_report.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "audit/consumption.h"
#include "audit/sales.h"
#include "common/cp437.h"
#include "common/number_format.h"
#include "common/printer.h"
#include "common/record_fields.h"
#include "common/report_page.h"
#include "common/rounding.h"
#include "common/whole_digits.h"

namespace suite {

namespace {

// The loose part of x above its whole units, in ten-thousandths of a loose
// unit, rounded: a whole number.
double LooseTenThousandths(double x, double whole, double loose_per_whole) {
  return RoundTenThousandths((x - whole) * loose_per_whole);
}

// A consumption figure before it is written: its picture and the one or two
// numbers that fill it, so that the report writes it where it prints.
struct ConsumptionFigureParts {
  const Picture* picture;
  double numbers[2];
  size_t count;
};

// The four pictures of the figures, read once for the tens of thousands of
// figures of a report.
struct ConsumptionPictures {
  Picture slot_whole_and_loose{"####/###"};
  Picture total_whole_and_loose{"######/###"};
  Picture slot_decimal{"######.#"};
  Picture total_decimal{"########.#"};
};

ConsumptionFigureParts ConsumptionFigureOf(double x, double loose_per_whole, bool whole_and_loose,
                                           bool row_total) {
  static const ConsumptionPictures kPictures;
  double whole = 0, loose = 0;
  if (whole_and_loose && WholeAndLooseParts(x, loose_per_whole, &whole, &loose))
    return {row_total ? &kPictures.total_whole_and_loose : &kPictures.slot_whole_and_loose,
            {whole, loose}, 2};
  return {row_total ? &kPictures.total_decimal : &kPictures.slot_decimal, {x, 0}, 1};
}

// The texts of 0 to 9999 as a field of four positions writes them (right-
// aligned, blanks before, a 0 for 0): nearly every figure's two numbers
// are copied from here, the loose units from the last three positions.
struct FourPositionTexts {
  char text[10000][4];
};
constexpr FourPositionTexts MakeFourPositionTexts() {
  FourPositionTexts t{};
  for (uint32_t v = 0; v < 10000; ++v) {
    uint32_t rest = v;
    for (int i = 3; i >= 0; --i) {
      t.text[v][i] = i == 3 || rest > 0 ? static_cast<char>('0' + rest % 10) : ' ';
      rest /= 10;
    }
  }
  return t;
}
constexpr FourPositionTexts kFourPositionTexts = MakeFourPositionTexts();

// WriteWholeAndLooseFigure for a field of kWholeWidth whole units. Taken
// in line: it is nearly every figure of the report.
template <size_t kWholeWidth>
__attribute__((always_inline)) inline bool WriteWholeAndLoose(double x, double loose_per_whole, char* room) {
  // The whole units fill their field from 0 up to the field's last number;
  // a number past it, below 0 or not a number goes the general way. Below
  // 2^32 the whole units are what the conversion keeps.
  constexpr double kPastField = kWholeWidth == 4 ? 1e4 : 1e6;
  if (!(x >= 0 && x < kPastField)) return false;
  auto whole = static_cast<uint32_t>(x);
  // The loose units in ten-thousandths, a whole number: WholeAndLooseParts
  // divides them by 10000 and takes them when the quotient is at most 999,
  // which it is for 0 to 9,990,000 of them; a negative count (a negative
  // W), and a NaN, go the general way. The picture rounds the quotient to
  // whole units, a half up: the quotient's fraction is the remainder over
  // 10000, never a hair from a half, and 0.5 exactly at 5000. Truncated to
  // 0 to 9,990,000 is a number above -1 and below 9,990,001, which the
  // conversion truncates the same way.
  double before_truncation =
      TenThousandthsBeforeTruncation((x - static_cast<double>(whole)) * loose_per_whole);
  if (!(before_truncation > -1 && before_truncation < 9990001)) return false;
  auto ten_thousandths = static_cast<uint32_t>(static_cast<int32_t>(before_truncation));
  uint32_t loose = (ten_thousandths + 5000) / 10000;
  // Right-aligned digits over the blanks, a 0 for 0; the loose units'
  // four positions start at the "/", which is written over the blank.
  if (kWholeWidth == 4) {
    std::memcpy(room, kFourPositionTexts.text[whole], 4);
  } else {
    WriteDigitsBefore(whole, room + kWholeWidth);
    if (whole == 0) room[kWholeWidth - 1] = '0';
  }
  std::memcpy(room + kWholeWidth, kFourPositionTexts.text[loose], 4);
  room[kWholeWidth] = '/';
  return true;
}

// A figure above 0 at its column of a line formed in one piece, the short
// way where it can be; false when the line is to be printed piece by piece.
template <bool kRowTotal>
__attribute__((always_inline)) inline bool PutConsumptionFigure(ColumnLine& line, int column, double x,
                                                                double loose_per_whole, bool whole_and_loose) {
  if (whole_and_loose) {
    constexpr size_t kWidth = kRowTotal ? 10 : 8;
    char* room = line.Room(column, kWidth);
    if (room == nullptr) return false;
    if (WriteWholeAndLoose<kWidth - 4>(x, loose_per_whole, room)) {
      line.Took(room, kWidth);
      return true;
    }
  }
  ConsumptionFigureParts parts = ConsumptionFigureOf(x, loose_per_whole, whole_and_loose, kRowTotal);
  return line.Figure(column, *parts.picture, parts.numbers, parts.count);
}

// An ingredient's line formed in one piece where it can be (ColumnLine):
// the print mode, the code at column 3, the description at 11, each figure
// above 0 at its tab (9k + 28 for slot k, 127 for the total). False, with
// nothing printed, for a line to be printed piece by piece.
bool PrintPlainConsumptionLine(Session& s, std::string_view code, std::string_view description,
                               const IngredientFigures& f, bool whole_and_loose) {
  ColumnLine line(4);
  if (!line.Text(3, code) || !line.Text(11, description)) return false;
  for (size_t k = 0; k < 10; ++k) {
    double v = f.slots[k];
    if (!(v > 0)) continue;  // also a value that is not a number
    int column = 9 * static_cast<int>(k) + 37;
    if (!PutConsumptionFigure<false>(line, column, v, f.loose_per_whole, whole_and_loose)) return false;
  }
  if (f.total > 0 && !PutConsumptionFigure<true>(line, 127, f.total, f.loose_per_whole, whole_and_loose))
    return false;
  return line.Print(s);
}

// The figure at tab n of the line.
void AddConsumptionFigure(PrinterText& line, int n, double x, double loose_per_whole, bool whole_and_loose,
                          bool row_total) {
  ConsumptionFigureParts f = ConsumptionFigureOf(x, loose_per_whole, whole_and_loose, row_total);
  line.FigureAt(n, *f.picture, f.numbers, f.count);
}

}  // namespace

bool WholeAndLooseParts(double x, double loose_per_whole, double* whole, double* loose) {
  *whole = std::trunc(x);
  *loose = LooseTenThousandths(x, *whole, loose_per_whole) / 10000;
  return *loose <= 999;
}

bool WriteWholeAndLooseFigure(double x, double loose_per_whole, bool row_total, char* room) {
  return row_total ? WriteWholeAndLoose<6>(x, loose_per_whole, room)
                   : WriteWholeAndLoose<4>(x, loose_per_whole, room);
}

std::string ConsumptionFigure(double x, double loose_per_whole, bool whole_and_loose, bool row_total) {
  ConsumptionFigureParts f = ConsumptionFigureOf(x, loose_per_whole, whole_and_loose, row_total);
  std::string text;
  f.picture->AppendTo(text, f.numbers, f.count);
  return text;
}

namespace {

void PrintPageHeader(Session& s, const ConsumptionPages& r) {
  PrintHeadingTop(s, r.paging, r.heading);
  PrintTab(s, 30);
  PrintText(s, "S:" + r.selection_text);
  PrintHeadingTime(s);
  static const HeadingBox kBox = {
      Cp437("╒═══════╤═════════════════════════╤════════╤════════╤════════╤════════╤════════╤"
            "════════╤════════╤════════╤════════╤════════╤══════════╕"),
      Cp437("│ INSUMO│       DESCRIPCION       │  "), Cp437("OTROS  │   TOTAL  │"),
      Cp437("└───────┴─────────────────────────┴────────┴────────┴────────┴────────┴────────┴"
            "────────┴────────┴────────┴────────┴────────┴──────────┘"),
      29, 118};
  PrintHeadingBox(s, kBox, r.codes);
}

// Selection n (1 to 20) holds the ingredient when flag character n is "1".
bool InSelection(RecordFile& exi, int64_t r, int selection) {
  if (selection < 1 || selection > 20) return false;
  return exi.View(r)[2876 - 1 + static_cast<size_t>(selection - 1)] == '1';
}

}  // namespace

IngredientFigures WholeUnitFigures(std::string_view ingredient, const std::array<double, 10>& sums) {
  IngredientFigures f;
  f.loose_per_whole = GetDouble(ingredient, 116);
  if (f.loose_per_whole == 0) f.loose_per_whole = 1;
  for (size_t k = 0; k < 10; ++k) {
    f.slots[k] = sums[k] / f.loose_per_whole;
    // Zero and negative figures stay blank and count nowhere.
    if (f.slots[k] > 0) f.total += f.slots[k];
  }
  return f;
}

bool ConsumptionReportLists(std::string_view ingredient, const std::array<double, 10>& sums,
                            RecordFile& exi, int64_t n, int selection) {
  if (!IsLive(ingredient) || !AnyPositive(sums)) return false;
  return selection == 0 || InSelection(exi, n, selection);
}

ConsumptionPages ConsumptionPagesOf(std::string company, std::string date_text) {
  ConsumptionPages r;
  r.heading =
      ReportHeading{"CONSUMO DE INSUMOS POR TARJETA", 12, std::move(company), std::move(date_text)};
  return r;
}

void PrintConsumptionLine(Session& s, ConsumptionPages& r, std::string_view code,
                          std::string_view description, const IngredientFigures& f) {
  if (StartDetailLine(s, r.paging)) PrintPageHeader(s, r);
  r.printed = true;
  code = code.substr(0, 7);
  description = description.substr(0, 25);
  if (!PrintPlainConsumptionLine(s, code, description, f, r.whole_and_loose)) {
    PrinterText line(s);
    line.Mode(4).Tab(3).Text(code).Tab(11).Text(description);
    for (int k = 1; k <= 10; ++k) {
      double v = f.slots[static_cast<size_t>(k - 1)];
      if (!(v > 0)) continue;  // also a value that is not a number
      AddConsumptionFigure(line, 9 * k + 28, v, f.loose_per_whole, r.whole_and_loose, false);
    }
    if (f.total > 0) {
      AddConsumptionFigure(line, 127, f.total, f.loose_per_whole, r.whole_and_loose, true);
    }
    line.PrintLine();
  }
  ++r.listed;
}

void EndConsumptionPages(Session& s, ConsumptionPages& r) {
  if (!r.printed) return;
  PrintMode(s, 20);
  PrintLineEnd(s);
  PrintText(s, FormatPicture(" TOTAL: #### INSUMOS ", r.listed));
  PrintMode(s, 4);
  PrintLineEnd(s);
  FillLastPage(s, r.paging);
}

bool PrintConsumptionReport(Session& s, Inventory& inv, ConsumptionReportInput in) {
  BeginReportPrinting(s);
  ConsumptionPages r = ConsumptionPagesOf(in.company, HeadingDate(s));
  r.selection_text = in.parameters.selection_text;
  r.whole_and_loose = in.parameters.whole_and_loose;
  r.paging.lines_before_first_page = in.lines_on_sheet;
  r.codes = ParseCardTable(in.cards.Read(1)).codes;
  // Walked beside the ingredient file, in read-ahead windows.
  RecordFile exi(s, FileNameOf(ExiName(inv.names.ingredients)), kExiLength, OpenMode::kReadOnly, 0,
                 Caching::kReadAhead);
  int64_t n1 = inv.dimensions.IngredientCount();
  int64_t reachable = ReachableIngredients(inv);
  int selection = in.parameters.selection;
  for (int64_t n = 1; n <= reachable; ++n) {
    // Read in place: nothing else reads the ingredient file before the line is printed.
    std::string_view ingredient = inv.ingredients.View(n);
    if (!NextReportRecord(s, n, n1)) break;
    if (!IsLive(ingredient)) continue;
    std::array<double, 10> sums = SalesSums(in.consumption.View(n));
    if (!ConsumptionReportLists(ingredient, sums, exi, n, selection)) continue;
    PrintConsumptionLine(s, r, ingredient.substr(0, 7), ingredient.substr(8, 25),
                         WholeUnitFigures(ingredient, sums));
  }
  EndConsumptionPages(s, r);
  EndReportPrinting(s);
  return r.printed;
}

}  // namespace suite
