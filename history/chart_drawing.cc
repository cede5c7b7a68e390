/*
 * Draws a chart with cairo on an A4 page and returns the bytes of a PDF or a PNG. Both entry
 * points make a Canvas, get round axis steps for the largest value from AxisSteps, draw in points
 * and end with Finish. The helpers share one cairo context, whose colour, font, line width and
 * dashes last from call to call, so their order matters. A NaN among a day series' values is a day
 * without a figure: it keeps its place on the axis and nothing is drawn there.
 */
#include "history/chart_drawing.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/screen_frame.h"

namespace suite {
namespace {

// A4 across, in points; a PNG has two pixels a point (144 dots an inch).
constexpr double kWidth = 842, kHeight = 595;
constexpr double kPngScale = 2;
const char* const kFont = "DejaVu Sans";

// cairo hands over its output in pieces, in order; closure is the string that gathers them.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A drawing surface of the format, its bytes once finished.
class Canvas {
 public:
  explicit Canvas(ChartFormat format) : format_(format) {
    if (format == ChartFormat::kPdf) {
      // The surface keeps the address of bytes_ and writes to it later, so a Canvas must stay
      // where it was made.
      surface_ = cairo_pdf_surface_create_for_stream(Append, &bytes_, kWidth, kHeight);
    } else {
      surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(kWidth * kPngScale),
                                            static_cast<int>(kHeight * kPngScale));
    }
    cr_ = cairo_create(surface_);
    // With this scale the drawing code works in points for both formats; the PNG comes out at 1684
    // by 1190 pixels.
    if (format == ChartFormat::kPng) cairo_scale(cr_, kPngScale, kPngScale);
    // A new RGB24 image is black, so the page is painted white first.
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_paint(cr_);
  }
  ~Canvas() {
    // Both go while bytes_ still exists: destroying a PDF surface that was never finished still
    // writes through Append.
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  cairo_t* cr() { return cr_; }
  // The last call on a Canvas, since a finished surface takes no more drawing. The PNG is written
  // before the finish, while its pixels can be read; a PDF is whole only after it, when its
  // closing parts have been written.
  std::string Finish() {
    cairo_show_page(cr_);
    cairo_surface_flush(surface_);
    if (format_ == ChartFormat::kPng) cairo_surface_write_to_png_stream(surface_, Append, &bytes_);
    cairo_surface_finish(surface_);
    return bytes_;
  }

 private:
  ChartFormat format_;
  std::string bytes_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

void Font(cairo_t* cr, double size, bool bold = false) {
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

// Measures in the font now set on cr, so Font must come first. The advance, unlike the inked
// width, counts blanks at the ends.
double TextWidth(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  return e.x_advance;
}

// Text with its left end (align 0), middle (0.5) or right end (1) at x.
void Text(cairo_t* cr, double x, double y, const std::string& text, double align = 0) {
  // A text 30 wide at x = 100 starts at 100, 85 or 70 for align 0, 0.5 or 1; y is its baseline.
  cairo_move_to(cr, x - align * TextWidth(cr, text), y);
  cairo_show_text(cr, text.c_str());
}

// Two decimals at the most, without idle zeros: 12.50 gives "12.5" and 100.00 gives "100", since
// the point stops the stripping before the whole part. A value such as -0.001 would come out as
// "-0" and is written "0".
std::string Figure(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string s = text;
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// 2026-12-05 as the axis writes it: 05-Dic.
std::string DayLabel(const std::string& iso) {
  return iso.substr(8, 2) + "-" + MonthName(std::stoi(iso.substr(5, 2)));
}

void Headings(cairo_t* cr, const std::string& title, const std::string& subtitle) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  Font(cr, 16, true);
  Text(cr, 40, 34, title);
  Font(cr, 10.5);
  Text(cr, 40, 52, subtitle);
}

// The plotting box and its value scale.
struct Plot {
  double left, top, right, bottom;
  double top_value;
  // cairo's y grows downwards, so larger values get a smaller y. With top 80, bottom 520 and
  // top_value 40, the value 20 lies at 520 - 440 * 20 / 40 = 300. top_value must be above 0.
  double Y(double v) const { return bottom - (bottom - top) * v / top_value; }
};

void ValueAxis(cairo_t* cr, const Plot& p, const std::vector<double>& steps, const std::string& unit) {
  Font(cr, 9);
  for (double v : steps) {
    double y = p.Y(v);
    // Grid lines in light grey, dashed: they guide without looking like data.
    cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
    cairo_set_line_width(cr, 0.5);
    double dash[] = {2, 2};
    // A dash count of 0 makes the zero line solid.
    cairo_set_dash(cr, dash, v == 0 ? 0 : 2, 0);
    cairo_move_to(cr, p.left, y);
    cairo_line_to(cr, p.right, y);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    Text(cr, p.left - 6, y + 3, Figure(v), 1);
  }
  // Otherwise the axis lines below would be dashed too.
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_save(cr);
  cairo_translate(cr, 16, (p.top + p.bottom) / 2);
  // A negative angle turns counterclockwise, so the unit reads upwards; the restore puts the axes
  // back in page coordinates.
  cairo_rotate(cr, -M_PI / 2);
  Font(cr, 10);
  Text(cr, 0, 0, unit, 0.5);
  cairo_restore(cr);
  cairo_set_line_width(cr, 1);
  cairo_move_to(cr, p.left, p.top);
  cairo_line_to(cr, p.left, p.bottom);
  cairo_line_to(cr, p.right, p.bottom);
  cairo_stroke(cr);
}

// Every day has its place; the labels, slanted, skip days when there are
// too many to read.
void DayAxis(cairo_t* cr, const Plot& p, const std::vector<std::string>& days) {
  double slot = (p.right - p.left) / static_cast<double>(days.size());
  // Labels stand at least 16 points apart. In the 742 points of a chart without a legend, 90 days
  // have slots of 8.2, so every second day is labelled; 30 days have 24.7 and all are.
  size_t every = std::max<size_t>(1, static_cast<size_t>(std::ceil(16.0 / slot)));
  Font(cr, 9);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (size_t i = 0; i < days.size(); i += every) {
    double x = p.left + slot * (static_cast<double>(i) + 0.5);
    cairo_move_to(cr, x, p.bottom);
    cairo_line_to(cr, x, p.bottom + 4);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, x + 3, p.bottom + 8);
    cairo_rotate(cr, -M_PI / 4);
    // Right-aligned before the slant, the label ends at its tick and hangs down to the left.
    Text(cr, 0, 0, DayLabel(days[i]), 1);
    cairo_restore(cr);
  }
  Font(cr, 10);
  Text(cr, (p.left + p.right) / 2, kHeight - 12,
       "fecha (" + days.front().substr(0, 4) +
           (days.back().substr(0, 4) != days.front().substr(0, 4) ? "-" + days.back().substr(0, 4) : "") + ")",
       0.5);
}

// How series k is drawn: a grey, a dash pattern and a marker, no two alike.
struct SeriesStyle {
  double grey;
  std::vector<double> dash;
  int marker;  // 0 circle, 1 square, 2 triangle, 3 diamond, 4 cross
};
SeriesStyle StyleOf(size_t k) {
  static const std::vector<std::vector<double>> kDashes = {{}, {6, 3}, {1.5, 2.5}, {8, 3, 1.5, 3}};
  // Grey changes with each series, the dashes with every second one and the marker runs through
  // five. Lines repeat from series 8 on, but with another marker; the whole style repeats only
  // after 40.
  return SeriesStyle{k % 2 == 0 ? 0.0 : 0.45, kDashes[(k / 2) % kDashes.size()], static_cast<int>(k % 5)};
}

void Marker(cairo_t* cr, double x, double y, int marker) {
  const double r = 3.2;
  switch (marker) {
    // The callers stroke or fill before this: cairo_arc would draw a line from a current point
    // left over.
    case 0: cairo_arc(cr, x, y, r, 0, 2 * M_PI); cairo_fill(cr); break;
    case 1: cairo_rectangle(cr, x - r, y - r, 2 * r, 2 * r); cairo_fill(cr); break;
    case 2:
      cairo_move_to(cr, x, y - r * 1.2);
      cairo_line_to(cr, x + r * 1.1, y + r);
      cairo_line_to(cr, x - r * 1.1, y + r);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case 3:
      cairo_move_to(cr, x, y - r * 1.3);
      cairo_line_to(cr, x + r * 1.3, y);
      cairo_line_to(cr, x, y + r * 1.3);
      cairo_line_to(cr, x - r * 1.3, y);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    default:
      cairo_move_to(cr, x - r, y - r);
      cairo_line_to(cr, x + r, y + r);
      cairo_move_to(cr, x + r, y - r);
      cairo_line_to(cr, x - r, y + r);
      cairo_stroke(cr);
  }
}

void Bars(cairo_t* cr, const Plot& p, const DaySeries& series) {
  double slot = (p.right - p.left) / static_cast<double>(series.values.size());
  // Narrower slots have no room for figures; in 742 points, up to 33 days get them.
  bool labels = slot >= 22;
  for (size_t i = 0; i < series.values.size(); ++i) {
    double v = series.values[i];
    if (std::isnan(v)) continue;
    double x = p.left + slot * static_cast<double>(i) + slot * 0.15;
    // A value below 0 gives a flat bar on the zero line. The bar takes the middle 70% of its slot.
    cairo_rectangle(cr, x, p.Y(std::max(0.0, v)), slot * 0.7, p.bottom - p.Y(std::max(0.0, v)));
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
    // Keeps the rectangle as the path for the outline's stroke.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
    if (labels) {
      Font(cr, 8);
      Text(cr, x + slot * 0.35, p.Y(v) - 3, Figure(v), 0.5);
    }
  }
}

void Lines(cairo_t* cr, const Plot& p, const std::vector<DaySeries>& series) {
  // The first series sets the number of days; the others must have as many values.
  size_t days = series.front().values.size();
  double slot = (p.right - p.left) / static_cast<double>(days);
  for (size_t k = 0; k < series.size(); ++k) {
    SeriesStyle style = StyleOf(k);
    cairo_set_source_rgb(cr, style.grey, style.grey, style.grey);
    cairo_set_line_width(cr, 1.4);
    cairo_set_dash(cr, style.dash.data(), static_cast<int>(style.dash.size()), 0);
    bool drawing = false;
    for (size_t i = 0; i < days; ++i) {
      double v = series[k].values[i];
      double x = p.left + slot * (static_cast<double>(i) + 0.5);
      if (std::isnan(v)) {  // no run that day: the line breaks
        drawing = false;
        continue;
      }
      if (drawing) cairo_line_to(cr, x, p.Y(v));
      else cairo_move_to(cr, x, p.Y(v));
      drawing = true;
    }
    cairo_stroke(cr);
    // The cross marker is stroked and would take on the dashes.
    cairo_set_dash(cr, nullptr, 0, 0);
    for (size_t i = 0; i < days; ++i) {
      double v = series[k].values[i];
      if (!std::isnan(v)) Marker(cr, p.left + slot * (static_cast<double>(i) + 0.5), p.Y(v), style.marker);
    }
  }
  // The legend, right of the plot.
  Font(cr, 9);
  for (size_t k = 0; k < series.size(); ++k) {
    SeriesStyle style = StyleOf(k);
    double y = p.top + 14 + 16 * static_cast<double>(k);
    double x = p.right + 14;
    cairo_set_source_rgb(cr, style.grey, style.grey, style.grey);
    cairo_set_line_width(cr, 1.4);
    cairo_set_dash(cr, style.dash.data(), static_cast<int>(style.dash.size()), 0);
    cairo_move_to(cr, x, y - 3);
    cairo_line_to(cr, x + 28, y - 3);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    Marker(cr, x + 14, y - 3, style.marker);
    cairo_set_source_rgb(cr, 0, 0, 0);
    Text(cr, x + 34, y, series[k].label);
  }
}

double Largest(const std::vector<DaySeries>& series) {
  // Starting at 0, a chart without values gives 0, for which AxisSteps makes an axis up to 1.
  double top = 0;
  for (const DaySeries& s : series)
    for (double v : s.values)
      if (!std::isnan(v)) top = std::max(top, v);
  return top;
}

}  // namespace

std::vector<double> AxisSteps(double top) {
  if (!(top > 0)) top = 1;
  // Picks the smallest of 1, 2 or 5 times a power of ten that needs at most 10 steps. For 37,
  // power is 1, and 37 and 18.5 steps are too many, so the step is 5.
  double power = std::pow(10, std::floor(std::log10(top / 5)));
  double step = power;
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    step = m * power;
    if (top / step <= 10) break;
  }
  std::vector<double> steps;
  // The margin just under one step carries 37 on to 40, yet adds nothing above a top of exactly
  // 40.
  for (int i = 0; i * step < top + step * 0.999; ++i) steps.push_back(i * step);
  return steps;
}

std::string DrawDayChart(const DayChart& chart, ChartFormat format) {
  Canvas canvas(format);
  cairo_t* cr = canvas.cr();
  Headings(cr, chart.title, chart.subtitle);
  bool legend = chart.series.size() > 1;
  std::vector<double> steps = AxisSteps(Largest(chart.series));
  // The wider right margin holds the legend. The last step as top_value puts its grid line on the
  // upper edge.
  Plot p{70, 80, kWidth - (legend ? 170 : 30), kHeight - 75, steps.back()};
  ValueAxis(cr, p, steps, chart.unit);
  DayAxis(cr, p, chart.days);
  if (legend) Lines(cr, p, chart.series);
  else if (!chart.series.empty()) Bars(cr, p, chart.series.front());
  return canvas.Finish();
}

std::string DrawBarChart(const BarChart& chart, ChartFormat format) {
  Canvas canvas(format);
  cairo_t* cr = canvas.cr();
  Headings(cr, chart.title, chart.subtitle);
  double top = 0;
  for (const auto& bar : chart.bars) top = std::max(top, bar.second);
  std::vector<double> steps = AxisSteps(top);
  const double left = 290, right = kWidth - 50, first = 80;
  // At least 1, so that a chart without bars does not divide by zero.
  double count = static_cast<double>(std::max<size_t>(1, chart.bars.size()));
  // Rows of 28 points at the most: a few bars do not spread over the page.
  double row = std::min(28.0, (kHeight - 50 - first) / count);
  // The axis follows the last row: 5 bars end at 80 + 5 * 28 = 220, while 20 bars get rows of
  // 23.25 and fill the 465 points.
  double bottom = first + row * count;
  auto x_of = [&](double v) { return left + (right - left) * v / steps.back(); };
  // The value axis below, with light grid lines up through the bars.
  Font(cr, 9);
  for (double v : steps) {
    cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
    cairo_set_line_width(cr, 0.5);
    cairo_move_to(cr, x_of(v), first);
    cairo_line_to(cr, x_of(v), bottom);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    Text(cr, x_of(v), bottom + 12, Figure(v), 0.5);
  }
  Font(cr, 10);
  Text(cr, (left + right) / 2, bottom + 30, chart.unit, 0.5);
  for (size_t i = 0; i < chart.bars.size(); ++i) {
    double y = first + row * static_cast<double>(i);
    const auto& [label, value] = chart.bars[i];
    cairo_rectangle(cr, left, y + row * 0.15, x_of(std::max(0.0, value)) - left, row * 0.7);
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
    // Set before the label is measured, so that the width is that of the size it is drawn in.
    Font(cr, 9);
    std::string shown = label;
    // Shortens the label from its end until it fits 240 points; one of 4 bytes or fewer is left as
    // it is.
    while (shown.size() > 4 && TextWidth(cr, shown) > left - 50) {
      // Cut on a whole UTF-8 character.
      shown.pop_back();
      while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0x80) shown.pop_back();
      // A lead byte without its tail is invalid UTF-8, which puts the cairo context in an error
      // state. A label ending in ñ, bytes C3 B1, loses B1 above and C3 here.
      if (!shown.empty() && static_cast<unsigned char>(shown.back()) >= 0xC0) shown.pop_back();
    }
    Text(cr, left - 6, y + row * 0.5 + 3, shown, 1);
    // The figure is the true value, also below 0, where the bar has no length.
    Text(cr, x_of(std::max(0.0, value)) + 4, y + row * 0.5 + 3, Figure(value));
  }
  cairo_set_line_width(cr, 1);
  cairo_move_to(cr, left, first);
  cairo_line_to(cr, left, bottom);
  cairo_line_to(cr, right, bottom);
  cairo_stroke(cr);
  return canvas.Finish();
}

}  // namespace suite
