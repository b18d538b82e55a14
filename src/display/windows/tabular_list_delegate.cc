/*
 * Paints the tabular listing's rows and maps points back to characters. paint takes each row's
 * display rows from the model's layout. Procedure listings get a bold code column with the text
 * beside it. ICD listings get the code in bold, then text split into runs of plain, note-blue and
 * reference colour using referenceSpans. characterAt repeats the same left offset and bold or
 * regular widths so that MTabularList::referenceAt can find the character under a double click.
 * Row heights come from the model through SizeHintRole.
 */
#include "display/windows/tabular_list_delegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

#include "display/color_codes.h"
#include "display/windows/color_icons.h"
#include "display/windows/tabular_list_model.h"
#include "ui/text_codec.h"

namespace kes::display {
namespace {

const QColor kFurtherDigitRed(255, 0, 0);
const QColor kNoteBlue(0, 100, 225);
const QColor kIcd9Reference(192, 0, 192);
const QColor kIcd10Reference(160, 32, 240);

// A half-open range of bytes in one display row, with the colour used to draw it.
struct Run {
  size_t start, end;
  QColor color;
};

// Draws `text` from `x` on the baseline; returns the x after it.
int drawText(QPainter& p, int x, int baseline, const QString& text, const QFont& font, const QColor& color) {
  // An empty run changes neither the painter nor x.
  if (text.isEmpty()) return x;
  p.setFont(font);
  p.setPen(color);
  p.drawText(QPoint(x, baseline), text);
  return x + QFontMetrics(font).horizontalAdvance(text);
}

}  // namespace

TabularListDelegate::TabularListDelegate(const TabularListModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

QSize TabularListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
  // Heights are decided by the model's layout, not by the style, so that drawing and hit-testing
  // agree.
  return index.data(Qt::SizeHintRole).toSize();
}

void TabularListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  const int rowIndex = index.row();
  // A stale index after the model was cleared is ignored rather than indexed.
  if (rowIndex < 0 || rowIndex >= model_.rowCount()) return;
  const auto& layout = model_.layoutOf(rowIndex);
  const TabularListing& listing = model_.listing();
  const TabularRow& row = listing.rows()[size_t(rowIndex)];
  const uint32_t type = listing.codeType();
  const bool icd10 = type == CT_ICD10CM;
  const bool selected = option.state & QStyle::State_Selected;
  const QPalette& palette = option.palette;

  painter->save();
  painter->setRenderHint(QPainter::TextAntialiasing);
  painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
  const QColor plain = selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text);
  const QFont regular = model_.font();
  const QFont bold = model_.boldFont();
  const int lineHeight = model_.lineHeight();
  const QFontMetrics metrics(regular);
  // Centres the font within the line; with a 20-pixel line, a 16-pixel font and an ascent of 13,
  // the baseline sits (20 - 16) / 2 + 13 = 15 pixels below the line's top.
  const int baselineOffset = (lineHeight - metrics.height()) / 2 + metrics.ascent();
  const int left = option.rect.left();

  if (layout.hasNote) {
    // The sticky-note icon is centred on the first line only.
    const int top = option.rect.top() + (lineHeight - kColorIconHeight) / 2;
    paintStickyNoteIcon(*painter, QRectF(left, top, kColorIconHeight, kColorIconHeight));
  }

  const bool procedure = !listing.isIcd();
  for (size_t k = 0; k < layout.displayRows.size(); ++k) {
    const int baseline = option.rect.top() + int(k) * lineHeight + baselineOffset;
    const std::string& text = layout.displayRows[k];
    if (procedure) {
      // Rows marked whole are drawn as one plain text, without the code column.
      if (row.whole) {
        drawText(*painter, left + model_.textLeft(rowIndex), baseline, ui::fromData(text), regular, plain);
        continue;
      }
      if (k == 0)
        drawText(*painter, left + model_.textLeft(rowIndex), baseline, ui::fromData(layout.boldCode), bold, plain);
      // Every display row starts after the code column, so wrapped lines line up under the first
      // line's text.
      drawText(*painter, left + model_.textLeft(rowIndex) + model_.codeColumnWidth(), baseline, ui::fromData(text),
               regular, plain);
      continue;
    }
    int x = left + model_.textLeft(rowIndex);
    size_t from = 0;
    QColor base = plain;
    // A bold code is drawn only when the first display row actually starts with it; it turns red
    // when a further digit is needed, except on a selected row.
    if (k == 0 && !layout.boldCode.empty() && text.starts_with(layout.boldCode)) {
      const QColor codeColor = !selected && codeNeedsFurtherDigit(type, row.header) ? kFurtherDigitRed : plain;
      x = drawText(*painter, x, baseline, ui::fromData(layout.boldCode), bold, codeColor);
      from = layout.boldCode.size();
    } else if (!selected && isBlueLine(type, row.header)) {
      base = kNoteBlue;
    }
    const QColor reference = selected ? plain : (icd10 ? kIcd10Reference : kIcd9Reference);
    std::vector<Run> runs;
    // Spans that begin inside the bold code are clipped at `from`. For example, with a three-byte
    // code and a span (8, 13), the runs become (3, 8) in the base colour and (8, 13) in the
    // reference colour, and `from` moves to 13.
    for (const auto& [start, end] : referenceSpans(text, k == 0)) {
      const size_t s = std::max(start, from);
      if (s >= end) continue;
      if (s > from) runs.push_back({from, s, base});
      runs.push_back({s, end, reference});
      from = end;
    }
    // Whatever follows the last span is drawn in the base colour.
    if (from < text.size()) runs.push_back({from, text.size(), base});
    for (const Run& run : runs)
      x = drawText(*painter, x, baseline, ui::fromData(std::string_view(text).substr(run.start, run.end - run.start)),
                   regular, run.color);
  }

  if (option.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    // Only the QStyleOption part of the option is copied into the focus option; backgroundColor is
    // then set to match the fill.
    focus.QStyleOption::operator=(option);
    focus.backgroundColor = selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
  }
  // restore undoes the font, pen and render-hint changes made for this row.
  painter->restore();
}

std::pair<int, int> TabularListDelegate::characterAt(const QModelIndex& index, const QPoint& pos) const {
  const int rowIndex = index.row();
  if (rowIndex < 0 || rowIndex >= model_.rowCount()) return {-1, -1};
  const auto& layout = model_.layoutOf(rowIndex);
  // The display row is chosen from y alone, one line height per display row; max(1, ...) guards
  // against a zero line height.
  const int k = pos.y() / std::max(1, model_.lineHeight());
  if (k < 0 || k >= static_cast<int>(layout.displayRows.size())) return {-1, -1};
  const std::string& text = layout.displayRows[size_t(k)];
  int x = model_.textLeft(rowIndex);
  const QFontMetrics regular(model_.font());
  const QFontMetrics bold(model_.boldFont());
  // As in paint, bold widths apply only to the code at the start of the first display row.
  const size_t boldEnd = k == 0 && text.starts_with(layout.boldCode) ? layout.boldCode.size() : 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Each byte is measured on its own, and the returned index is a byte offset into the display
    // row, which is what pickReferenceAt receives.
    const QString ch = ui::fromData(std::string_view(text).substr(i, 1));
    const int w = (i < boldEnd ? bold : regular).horizontalAdvance(ch);
    if (pos.x() >= x && pos.x() < x + w) return {k, static_cast<int>(i)};
    x += w;
  }
  // A point past the end of the text, or left of its first character, gives the row with character
  // -1, which referenceAt treats as no pick.
  return {k, -1};
}

}  // namespace kes::display
