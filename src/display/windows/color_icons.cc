/*
 * Draws the small legend badges with QPainter. glyphOf maps a code type and an icon number to a
 * Glyph (label, colour and shape) from one table per code book. shapePath turns that shape into a
 * path fitted to the cell, and paintColorIcon fills it and centres the white label on it. The
 * sticky-note glyph goes instead to paintStickyNoteIcon, which draws its own note. colorIcon wraps
 * paintColorIcon in a painted QIcon, and colorIconLabel returns the same lookup as text.
 * Out-of-range numbers and unknown code types resolve to an empty glyph that paints nothing.
 */
#include "display/windows/color_icons.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <iterator>

#include "codes/code_types.h"
#include "ui/painted_icon.h"

namespace kes::display {
namespace {

// Square, and any value without a case in shapePath, falls to the rounded-rectangle default. Note
// never reaches shapePath from paintColorIcon.
enum class Shape { Circle, Square, Diamond, Note, Flag };

// paintColorIcon reads only label[0] to decide whether to draw and label[1] to pick the font size.
struct Glyph {
  const char* label;
  uint32_t rgb;
  Shape shape;
};

// Colours by meaning, the same in every book.
constexpr uint32_t kNew = 0x2E7D32, kRevised = 0xE65100, kReinstated = 0x00796B, kRequired = 0xC62828,
                   kMale = 0x1565C0, kFemale = 0xAD1457, kAge = 0x00838F, kCoverage = 0x6D4C41,
                   kComplication = 0x6A1B9A, kSpecificity = 0x616161, kPrimary = 0x4527A0,
                   kProcedure = 0x283593, kAddOn = 0x0277BD, kPayment = 0x558B2F;
// An empty label makes a slot that draws nothing. These slots fill unused positions so that later
// icon numbers keep their index.
constexpr Glyph kNone{"", 0, Shape::Square};
// Its label is empty too, but the Note shape sends it to paintStickyNoteIcon before the
// empty-label test is reached.
constexpr Glyph kSticky{"", 0xFDD835, Shape::Note};

// A glyph's position in each table is its icon number. kSticky is the last entry in all four
// tables.
constexpr Glyph kIcd9[] = {
    {"MN", kPrimary, Shape::Square},     {"U", kSpecificity, Shape::Circle}, {"O", kSpecificity, Shape::Circle},
    {"N", kNew, Shape::Circle},          {"R", kRevised, Shape::Circle},     {"M", kMale, Shape::Square},
    {"F", kFemale, Shape::Square},       {"A", kAge, Shape::Square},         {"NB", kAge, Shape::Square},
    {"P", kAge, Shape::Square},          {"Ma", kAge, Shape::Square},        {"3", kRequired, Shape::Square},
    {"4", kRequired, Shape::Square},     {"5", kRequired, Shape::Square},    {"MS", kPrimary, Shape::Square},
    kNone,                               {"V1", kCoverage, Shape::Flag},     {"V2", kCoverage, Shape::Flag},
    {"CC", kComplication, Shape::Diamond}, {"nO", kProcedure, Shape::Square}, {"OR", kProcedure, Shape::Square},
    {"B", kProcedure, Shape::Circle},    {"NC", kCoverage, Shape::Square},   {"LC", kCoverage, Shape::Square},
    kSticky,
};

constexpr Glyph kCpt[] = {
    {"+", kAddOn, Shape::Circle},     {"+", kProcedure, Shape::Circle},   {"51", kAddOn, Shape::Square},
    {"?", kSpecificity, Shape::Circle}, {"N", kNew, Shape::Circle},       {"R", kRevised, Shape::Circle},
    {"RI", kReinstated, Shape::Circle}, {"#", kSpecificity, Shape::Square}, {"M", kMale, Shape::Square},
    {"F", kFemale, Shape::Square},    {"A", kAge, Shape::Square},         {"Ma", kAge, Shape::Square},
    kNone,                            kNone,                              {"$", kPayment, Shape::Square},
    kNone,                            {"63", kAddOn, Shape::Square},      {"CS", kComplication, Shape::Circle},
    kSticky,
};

constexpr Glyph kHcpcs[] = {
    {"NC", kCoverage, Shape::Square}, {"CD", kCoverage, Shape::Square}, {"SC", kCoverage, Shape::Square},
    {"N", kNew, Shape::Circle},       {"R", kRevised, Shape::Circle},   {"RI", kReinstated, Shape::Circle},
    {"Q", kRequired, Shape::Diamond}, {"$", kPayment, Shape::Square},   kSticky,
};

constexpr Glyph kIcd10[] = {
    {"MN", kPrimary, Shape::Square},  {"U", kSpecificity, Shape::Circle}, {"O", kSpecificity, Shape::Circle},
    {"N", kNew, Shape::Circle},       {"R", kRevised, Shape::Circle},     {"RI", kReinstated, Shape::Circle},
    {"M", kMale, Shape::Square},      {"F", kFemale, Shape::Square},      {"A", kAge, Shape::Square},
    {"NB", kAge, Shape::Square},      {"P", kAge, Shape::Square},         {"Ma", kAge, Shape::Square},
    kNone,                            {"4", kRequired, Shape::Square},    {"5", kRequired, Shape::Square},
    {"6", kRequired, Shape::Square},  {"7x", kRequired, Shape::Square},   {"7", kRequired, Shape::Square},
    {"MS", kPrimary, Shape::Square},  {"V1", kCoverage, Shape::Flag},     {"UP", kPrimary, Shape::Diamond},
    {"CC", kComplication, Shape::Diamond}, kNone,                         {"I9", kSpecificity, Shape::Square},
    {"HV", kComplication, Shape::Square}, {"HA", kComplication, Shape::Square}, {"cH", kComplication, Shape::Square},
    {"MC", kComplication, Shape::Diamond}, {"Q?", kPrimary, Shape::Diamond}, {"NC", kCoverage, Shape::Square},
    kSticky,
};

// Both ICD-9 types share one table.
const Glyph& glyphOf(uint32_t codeType, int icon) {
  auto pick = [&](const auto& table) -> const Glyph& {
    // Negative or too-large numbers return kNone instead of reading past the table. For example,
    // icon 9 on the nine-entry HCPCS table gives kNone.
    return icon >= 0 && size_t(icon) < std::size(table) ? table[icon] : kNone;
  };
  switch (codeType) {
    case CT_ICD9_VOL12:
    case CT_ICD9_VOL3: return pick(kIcd9);
    case CT_CPT: return pick(kCpt);
    case CT_HCPCS: return pick(kHcpcs);
    case CT_ICD10CM: return pick(kIcd10);
    default: return kNone;
  }
}

QPainterPath shapePath(Shape shape, const QRectF& r) {
  QPainterPath path;
  switch (shape) {
    case Shape::Circle: path.addEllipse(r); break;
    case Shape::Diamond: {
      const QPointF c = r.center();
      path.moveTo(c.x(), r.top());
      path.lineTo(r.right(), c.y());
      path.lineTo(c.x(), r.bottom());
      path.lineTo(r.left(), c.y());
      path.closeSubpath();
      break;
    }
    case Shape::Flag:
      path.moveTo(r.topLeft());
      path.lineTo(r.right(), r.top());
      // The flag's notch cuts 20% of the width into the right edge, at mid height.
      path.lineTo(r.right() - r.width() * 0.2, r.center().y());
      path.lineTo(r.right(), r.bottom());
      path.lineTo(r.bottomLeft());
      path.closeSubpath();
      break;
    // Corner radius is 18% of the width, so a 15-wide cell gets a radius of 2.7.
    default: path.addRoundedRect(r, r.width() * 0.18, r.width() * 0.18); break;
  }
  return path;
}

}  // namespace

void paintStickyNoteIcon(QPainter& p, const QRectF& cell) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The side is the shorter cell edge minus 1, centred in the cell, so a 16×15 cell gives a 14×14
  // note.
  const qreal side = std::min(cell.width(), cell.height()) - 1;
  const QRectF r(cell.center().x() - side / 2, cell.center().y() - side / 2, side, side);
  // The fold is 30% of the side, 4.2 for a 14-wide note.
  const qreal fold = side * 0.3;
  QPainterPath note;
  note.moveTo(r.topLeft());
  note.lineTo(r.right(), r.top());
  note.lineTo(r.right(), r.bottom() - fold);
  note.lineTo(r.right() - fold, r.bottom());
  note.lineTo(r.bottomLeft());
  note.closeSubpath();
  p.setPen(QPen(QColor(0x9E7C00), 1.0));
  p.setBrush(QColor(kSticky.rgb));
  p.drawPath(note);
  // The fold triangle is filled darker over the note's cut corner.
  p.setBrush(QColor(0xE0B800));
  QPainterPath corner;
  corner.moveTo(r.right(), r.bottom() - fold);
  corner.lineTo(r.right() - fold, r.bottom() - fold);
  corner.lineTo(r.right() - fold, r.bottom());
  corner.closeSubpath();
  p.drawPath(corner);
  p.setPen(QPen(QColor(0x8D6E00), 0.8));
  // Three ruled lines sit at 22%, 44% and 66% of the side from the top. The third stops 40% from
  // the right instead of 20%, so it is shorter.
  for (int i = 1; i <= 3; ++i) {
    const qreal y = r.top() + side * (0.22 * i);
    p.drawLine(QPointF(r.left() + side * 0.2, y), QPointF(r.right() - side * (i == 3 ? 0.4 : 0.2), y));
  }
  p.restore();
}

void paintColorIcon(QPainter& p, const QRectF& cell, uint32_t codeType, int icon) {
  const Glyph& g = glyphOf(codeType, icon);
  if (g.shape == Shape::Note) {
    paintStickyNoteIcon(p, cell);
    return;
  }
  // Empty labels, from kNone and unused slots, paint nothing and leave the cell blank.
  if (!g.label[0]) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // A half-pixel inset on each side keeps the antialiased edge inside the cell. A 16×15 cell
  // becomes 15×14.
  const QRectF r = cell.adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(g.rgb));
  p.drawPath(shapePath(g.shape, r));
  QFont font = p.font();
  font.setBold(true);
  // Two-character labels use 55% of the height and single characters 70%, never less than 6px. At
  // height 14 that is 7px or 9px.
  const bool two = g.label[1] != 0;
  font.setPixelSize(std::max(6, int(r.height() * (two ? 0.55 : 0.7))));
  p.setFont(font);
  p.setPen(Qt::white);
  QRectF textRect = r;
  // The text area stops 15% short of the right edge, keeping the label clear of the flag's notch.
  if (g.shape == Shape::Flag) textRect.setRight(r.right() - r.width() * 0.15);
  p.drawText(textRect, Qt::AlignCenter, QString::fromLatin1(g.label));
  p.restore();
}

QIcon colorIcon(uint32_t codeType, int icon) {
  // The lambda captures type and number by value, so the icon can be repainted at any size later.
  return ui::paintedIcon([codeType, icon](QPainter& p, const QRectF& r, bool) { paintColorIcon(p, r, codeType, icon); });
}

// Uses the same lookup as painting, so an out-of-range number gives an empty string.
QString colorIconLabel(uint32_t codeType, int icon) { return QString::fromLatin1(glyphOf(codeType, icon).label); }

}  // namespace kes::display
