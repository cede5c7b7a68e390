#include "viewer/page_painter.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "common/cp437.h"
#include "viewer/box_drawing.h"

namespace talview {
namespace {

const char kRegularFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const char kBoldFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";

constexpr double kStroke = 0.6;         // line width of box lines and underlines
constexpr double kDoubleGap = 1.2;      // half the distance between the lines of a double stroke
constexpr double kStrikeOffset = 0.4;   // the second pass of double-strike, lower by this
constexpr double kItalicSlant = 0.2;
constexpr double kUnderlineDrop = 1.6;  // below the baseline

// Where a line cell starts and ends relative to its baseline.
constexpr double kCellAbove = 0.75;
constexpr double kCellBelow = 0.25;

struct Cell {
  double left, right, top, bottom;
  double cx() const { return (left + right) / 2; }
  double cy() const { return (top + bottom) / 2; }
};

Cell CellOf(const PrintedChar& c) {
  return Cell{c.x, c.x + c.mode.advance, c.baseline - kCellAbove * c.mode.line_height,
              c.baseline + kCellBelow * c.mode.line_height};
}

// How far from the centre, towards the arm, a stroke of an arm starts, so
// that strokes meet the ones across them: `side` is the perpendicular arm
// on the stroke's side (for a double stroke), `other_side` the one across,
// `opposite` the arm continuing on the far side of the centre.
double StrokeStart(int weight, int side, int other_side, int opposite) {
  // Strokes that end on a perpendicular one reach across its width, so
  // that corners come out square.
  constexpr double kNear = kDoubleGap - kStroke / 2;
  constexpr double kFar = -kDoubleGap - kStroke / 2;
  if (weight == 1) {
    int across = std::max(side, other_side);
    // Across a double line a single one runs on through both strokes when
    // it goes on beyond them; a tee stops at the near stroke, a corner
    // reaches the far one.
    if (across == 2) return opposite ? 0 : side && other_side ? kNear : kFar;
    return across == 1 ? -kStroke / 2 : 0;
  }
  if (side == 2) return kNear;
  if (opposite) return 0;
  if (other_side == 2) return kFar;
  return side || other_side ? -kStroke / 2 : 0;
}

void Segment(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
}

// One arm of a box character: its strokes from the centre (cx, cy) out to
// `edge` along one axis, in direction `dir` (+1 right or down, -1 left or
// up). `before` and `after` are the arms across the axis on its left or
// upper side and on the other; `opposite` the arm beyond the centre.
void Arm(cairo_t* cr, bool horizontal, double cx, double cy, int dir, double edge, int weight, int before,
         int after, int opposite) {
  if (weight == 0) return;
  // Offsets of the strokes from the axis: two for a double arm, or one.
  const double double_strokes[] = {-kDoubleGap, kDoubleGap};
  const double single_stroke[] = {0};
  const double* strokes = weight == 2 ? double_strokes : single_stroke;
  for (int k = 0; k < weight; ++k) {
    double s = strokes[k];
    int side = s > 0 ? after : before;
    int other = s > 0 ? before : after;
    double start = dir * StrokeStart(weight, side, other, opposite);
    if (horizontal) {
      Segment(cr, cx + start, cy + s, edge, cy + s);
    } else {
      Segment(cr, cx + s, cy + start, cx + s, edge);
    }
  }
}

void BoxLines(cairo_t* cr, const PrintedChar& c) {
  BoxArms a = ArmsOf(c.code);
  Cell cell = CellOf(c);
  double cx = cell.cx(), cy = cell.cy();
  Arm(cr, true, cx, cy, +1, cell.right, a.right, a.up, a.down, a.left);
  Arm(cr, true, cx, cy, -1, cell.left, a.left, a.up, a.down, a.right);
  Arm(cr, false, cx, cy, +1, cell.bottom, a.down, a.left, a.right, a.up);
  Arm(cr, false, cx, cy, -1, cell.top, a.up, a.left, a.right, a.down);
}

bool SameRun(const PrintedChar& a, const PrintedChar& b) {
  const PrintMode& m = a.mode;
  const PrintMode& n = b.mode;
  return a.baseline == b.baseline && m.advance == n.advance && m.glyph_height == n.glyph_height &&
         m.emphasized == n.emphasized && m.double_strike == n.double_strike && m.italic == n.italic;
}

}  // namespace

struct PagePainter::Fonts {
  FT_Library library = nullptr;
  FT_Face faces[2] = {nullptr, nullptr};
  cairo_font_face_t* cairo_faces[2] = {nullptr, nullptr};
  double em_advance = 0.6;  // width of a character cell, in ems of the font

  Fonts() {
    if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("cannot start the font library");
    const char* files[2] = {kRegularFont, kBoldFont};
    for (int i = 0; i < 2; ++i) {
      if (FT_New_Face(library, files[i], 0, &faces[i]) != 0)
        throw std::runtime_error(std::string("cannot load the font ") + files[i] +
                                 " (Debian package fonts-dejavu-core)");
      cairo_faces[i] = cairo_ft_font_face_create_for_ft_face(faces[i], 0);
      // The FreeType face must live as long as cairo keeps the font.
      static cairo_user_data_key_t key;
      cairo_font_face_set_user_data(cairo_faces[i], &key, faces[i],
                                    [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); });
    }
    FT_Face face = faces[0];
    if (FT_Load_Char(face, '0', FT_LOAD_NO_SCALE) == 0 && face->units_per_EM > 0)
      em_advance = static_cast<double>(face->glyph->advance.x) / face->units_per_EM;
  }
  ~Fonts() {
    for (int i = 0; i < 2; ++i) {
      if (cairo_faces[i]) cairo_font_face_destroy(cairo_faces[i]);
    }
    // The library stays: cairo's font cache may still hold the faces, and
    // they go when the program ends.
  }

  unsigned long Glyph(int face, unsigned char code) const {
    FT_UInt index = FT_Get_Char_Index(faces[face], suite::Cp437ToUnicode(code));
    return index != 0 ? index : FT_Get_Char_Index(faces[face], '?');
  }
};

PagePainter::PagePainter() : fonts_(std::make_unique<Fonts>()) {}
PagePainter::~PagePainter() = default;

void PagePainter::Paint(cairo_t* cr, const Page& page) const {
  cairo_save(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);

  // Text, run by run of one mode and line. Box-drawing characters go in
  // white, under their lines: they keep the text whole for search and copy
  // while the lines show.
  const auto& chars = page.chars;
  std::vector<cairo_glyph_t> glyphs;
  std::string utf8;
  std::vector<cairo_text_cluster_t> clusters;
  for (int box_pass = 1; box_pass >= 0; --box_pass) {
    for (size_t i = 0; i < chars.size();) {
      size_t j = i;
      const PrintMode& m = chars[i].mode;
      int face = m.emphasized ? 1 : 0;
      glyphs.clear();
      utf8.clear();
      clusters.clear();
      for (; j < chars.size() && SameRun(chars[i], chars[j]); ++j) {
        const PrintedChar& c = chars[j];
        if (IsBoxDrawing(c.code) != (box_pass == 1)) continue;
        glyphs.push_back(cairo_glyph_t{fonts_->Glyph(face, c.code), c.x, c.baseline});
        size_t before = utf8.size();
        suite::AppendCp437AsUtf8(utf8, c.code);
        clusters.push_back(cairo_text_cluster_t{static_cast<int>(utf8.size() - before), 1});
      }
      i = j;
      if (glyphs.empty()) continue;
      cairo_set_font_face(cr, fonts_->cairo_faces[face]);
      double x_scale = m.advance / fonts_->em_advance;
      cairo_matrix_t matrix;
      cairo_matrix_init(&matrix, x_scale, 0, m.italic ? -kItalicSlant * m.glyph_height : 0, m.glyph_height, 0, 0);
      cairo_set_font_matrix(cr, &matrix);
      if (box_pass) {
        cairo_set_source_rgb(cr, 1, 1, 1);
      } else {
        cairo_set_source_rgb(cr, 0, 0, 0);
      }
      int strikes = m.double_strike && !box_pass ? 2 : 1;
      for (int s = 0; s < strikes; ++s) {
        if (s == 1) {
          for (cairo_glyph_t& g : glyphs) g.y += kStrikeOffset;
        }
        cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(),
                               static_cast<int>(glyphs.size()), clusters.data(), static_cast<int>(clusters.size()),
                               static_cast<cairo_text_cluster_flags_t>(0));
      }
    }
  }

  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, kStroke);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (const PrintedChar& c : chars) {
    if (IsBoxDrawing(c.code)) BoxLines(cr, c);
    if (c.mode.underline)
      Segment(cr, c.x, c.baseline + kUnderlineDrop, c.x + c.mode.advance, c.baseline + kUnderlineDrop);
  }
  cairo_stroke(cr);

  // The cuts, dashed across the whole width of the roll.
  const double dash[] = {4, 3};
  cairo_set_dash(cr, dash, 2, 0);
  for (const Cut& cut : page.cuts) Segment(cr, 0, cut.y, page.width, cut.y);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace talview
