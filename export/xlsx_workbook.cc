#include "export/xlsx_workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "common/error_codes.h"
#include "common/csv_format.h"

namespace suite {
namespace {

// How the figures look: thousands grouped, and the decimals each kind has
// on paper or in the CSV (a spreadsheet shows them with its own signs).
const char* NumberFormatOf(NumberShape shape) {
  switch (shape) {
    case NumberShape::kAmount: return "#,##0.00";
    case NumberShape::kCount: return "#,##0";
    case NumberShape::kFigure:
    case NumberShape::kExact:
    case NumberShape::kSingle: return "#,##0.0###";
  }
  return "General";
}

struct Formats {
  explicit Formats(lxw_workbook* book) {
    title = workbook_add_format(book);
    format_set_bold(title);
    format_set_font_size(title, 12);
    bold = workbook_add_format(book);
    format_set_bold(bold);
    for (NumberShape shape : {NumberShape::kFigure, NumberShape::kAmount, NumberShape::kCount,
                              NumberShape::kExact, NumberShape::kSingle}) {
      lxw_format* f = workbook_add_format(book);
      format_set_num_format(f, NumberFormatOf(shape));
      numbers[static_cast<size_t>(shape)] = f;
    }
  }
  lxw_format* title;
  lxw_format* bold;
  lxw_format* numbers[5];
};

// The value a number cell holds: a 4-byte real of a recipe as the fewest
// digits that give it back, so that the cell shows 0.15, not 0.150000006.
double CellValue(const TableCell& cell) {
  if (cell.shape != NumberShape::kSingle) return cell.number;
  return std::stod(SingleFigure(static_cast<float>(cell.number)));
}

// Characters as a spreadsheet counts them: UTF-8 bytes that start one.
size_t Characters(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(),
                                           [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// What the cell shows, for the width of its column.
size_t ShownWidth(const TableCell& cell) {
  if (cell.kind == TableCell::kText) return Characters(cell.text);
  if (cell.kind != TableCell::kNumber) return 0;
  size_t digits = CsvFigure(cell.number).size();
  return digits + digits / 3;  // and the thousands' signs
}

void WriteSheet(lxw_workbook* book, const Formats& formats, const ReportTable& table) {
  lxw_worksheet* sheet = workbook_add_worksheet(book, table.sheet.c_str());
  lxw_row_t row = 0;
  worksheet_write_string(sheet, row++, 0, table.title.c_str(), formats.title);
  for (const auto& [label, text] : table.about) {
    worksheet_write_string(sheet, row, 0, label.c_str(), formats.bold);
    worksheet_write_string(sheet, row++, 1, text.c_str(), nullptr);
  }
  ++row;  // a blank row before the heading
  std::vector<size_t> widths(table.heading.size(), 0);
  for (size_t c = 0; c < table.heading.size(); ++c) {
    worksheet_write_string(sheet, row, static_cast<lxw_col_t>(c), table.heading[c].c_str(), formats.bold);
    widths[c] = Characters(table.heading[c]);
  }
  worksheet_freeze_panes(sheet, ++row, 0);
  for (const CellRow& cells : table.rows) {
    for (size_t c = 0; c < cells.size() && c < widths.size(); ++c) {
      const TableCell& cell = cells[c];
      auto column = static_cast<lxw_col_t>(c);
      if (cell.kind == TableCell::kNumber && std::isfinite(cell.number)) {
        worksheet_write_number(sheet, row, column, CellValue(cell),
                               formats.numbers[static_cast<size_t>(cell.shape)]);
      } else if (cell.kind == TableCell::kNumber) {
        worksheet_write_string(sheet, row, column, CsvFigure(cell.number).c_str(), nullptr);
      } else if (cell.kind == TableCell::kText && !cell.text.empty()) {
        worksheet_write_string(sheet, row, column, cell.text.c_str(), nullptr);
      }
      widths[c] = std::max(widths[c], ShownWidth(cell));
    }
    ++row;
  }
  for (size_t c = 0; c < widths.size(); ++c) {
    double width = static_cast<double>(std::min<size_t>(std::max<size_t>(widths[c], 4), 60)) + 2;
    worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width, nullptr);
  }
}

std::string Reason(const FileError& e) {
  return e.system_error != 0 ? std::strerror(e.system_error) : ErrorMeaning(e.code);
}

}  // namespace

std::string WriteWorkbook(FileSystem& files, const std::string& path, const std::vector<ReportTable>& tables) {
  std::unique_ptr<FileHandle> held;  // keeps the temporary file ours until the rename
  std::string temporary;
  FileError e = files.OpenTemporary(path, &held, &temporary);
  if (e.failed()) return Reason(e);
  std::string written = files.Resolve(temporary);
  lxw_workbook_options options = {LXW_FALSE, nullptr, LXW_FALSE};
  lxw_workbook* book = workbook_new_opt(written.c_str(), &options);
  if (book == nullptr) {
    files.Remove(temporary);
    return "the workbook could not be started";
  }
  {
    Formats formats(book);
    for (const ReportTable& table : tables) WriteSheet(book, formats, table);
  }
  lxw_error closed = workbook_close(book);  // writes it and frees it, whatever happens
  if (closed != LXW_NO_ERROR) {
    files.Remove(temporary);
    return lxw_strerror(closed);
  }
  e = held->Sync();
  if (!e.failed()) e = files.Rename(temporary, path);
  if (e.failed()) {
    files.Remove(temporary);
    return Reason(e);
  }
  held.reset();
  e = files.SyncFolder(path);
  return e.failed() ? Reason(e) : "";
}

}  // namespace suite
