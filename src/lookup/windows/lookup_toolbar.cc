/*
 * Builds the lookup window's toolbar: one tool button for each entry of toolbarButtons(mode), in
 * that order. Each button gets an icon drawn by paintButton, a tooltip from toolbarTooltip, an
 * accessible name cut from that tooltip and a function key from keyOf. Every button starts
 * disabled and does nothing until setHandler gives it an open function, which a click looks up
 * when it happens. refresh then enables a button only when it has that function, its toolbar rule
 * allows the code and its optional `available` check passes; disableCodeButtons turns the code
 * viewers off again.
 */
#include "lookup/windows/lookup_toolbar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <algorithm>

#include "display/windows/color_icons.h"
#include "ui/painted_icon.h"
#include "lookup/toolbar_rules.h"
#include "ui/text_codec.h"

namespace kes::lookup {
namespace {

using B = ToolbarButton;

// Outline ink for pages, the book and the links' bars, and blue for the note lines and crosscode
// arrows; both are shared by several icons.
const QColor kInk(0x26, 0x32, 0x38);
const QColor kBlue(0x15, 0x65, 0xC0);

// Draws a filled rounded label inset 1 pixel at the sides and 3 at top and bottom, with white bold
// text centred in the full rect. Text of more than two letters gets a smaller font, and the size
// never goes below 6 pixels.
void badge(QPainter& p, const QRectF& r, const QColor& fill, const QString& text) {
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(r.adjusted(1, 3, -1, -3), 3, 3);
  QFont font = p.font();
  font.setBold(true);
  // For a 22-pixel box the inset rect is 17.6 high: "DRG" gets int(17.6 × 0.34) = 5, raised to 6;
  // "I9" gets int(17.6 × 0.42) = 7.
  font.setPixelSize(std::max(6, int(r.height() * (text.size() > 2 ? 0.34 : 0.42))));
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(r, Qt::AlignCenter, text);
}

// A white sheet whose outline width grows with the rect, width/16, so the stroke keeps its
// proportion at any icon size.
void page(QPainter& p, const QRectF& r) {
  p.setPen(QPen(kInk, r.width() / 16));
  p.setBrush(Qt::white);
  p.drawRect(r);
}

// Paints one button's icon inside the box shrunk by 10% on each side; all sizes below are
// fractions of that inner rect, so the icon scales with the size it is asked for.
void paintButton(B button, QPainter& p, const QRectF& box) {
  const QRectF r = box.adjusted(box.width() * 0.1, box.height() * 0.1, -box.width() * 0.1, -box.height() * 0.1);
  const qreal w = r.width(), h = r.height();
  switch (button) {
    case B::Notes: {
      page(p, r.adjusted(w * 0.15, 0, -w * 0.15, 0));
      p.setPen(QPen(kBlue, w / 14));
      // Three ruled lines at 25%, 50% and 75% of the height, kept 30% in from both sides.
      for (int i = 1; i <= 3; ++i)
        p.drawLine(QPointF(r.left() + w * 0.3, r.top() + h * 0.25 * i), QPointF(r.right() - w * 0.3, r.top() + h * 0.25 * i));
      break;
    }
    case B::Annotations: {  // an open book
      p.setPen(QPen(kInk, w / 16));
      p.setBrush(QColor(0xFF, 0xF8, 0xE1));
      QPainterPath book;
      // Both covers meet at the spine, 20% down from the top; the same spine is stroked afterwards
      // as a straight line.
      book.moveTo(r.center().x(), r.top() + h * 0.2);
      book.quadTo(r.left() + w * 0.25, r.top(), r.left(), r.top() + h * 0.15);
      book.lineTo(r.left(), r.bottom() - h * 0.1);
      book.quadTo(r.left() + w * 0.25, r.bottom() - h * 0.25, r.center().x(), r.bottom());
      book.quadTo(r.right() - w * 0.25, r.bottom() - h * 0.25, r.right(), r.bottom() - h * 0.1);
      book.lineTo(r.right(), r.top() + h * 0.15);
      book.quadTo(r.right() - w * 0.25, r.top(), r.center().x(), r.top() + h * 0.2);
      p.drawPath(book);
      p.drawLine(QPointF(r.center().x(), r.top() + h * 0.2), QPointF(r.center().x(), r.bottom()));
      break;
    }
    case B::Modifiers: {  // a tag
      QPainterPath tag;
      tag.moveTo(r.left(), r.center().y());
      tag.lineTo(r.left() + w * 0.3, r.top() + h * 0.15);
      tag.lineTo(r.right(), r.top() + h * 0.15);
      tag.lineTo(r.right(), r.bottom() - h * 0.15);
      tag.lineTo(r.left() + w * 0.3, r.bottom() - h * 0.15);
      tag.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x6A, 0x1B, 0x9A));
      p.drawPath(tag);
      QFont font = p.font();
      font.setBold(true);
      font.setPixelSize(std::max(6, int(h * 0.4)));
      p.setFont(font);
      p.setPen(Qt::white);
      // The text rect is shifted right by a quarter of the width so the label sits in the body of
      // the tag, clear of its point.
      p.drawText(r.adjusted(w * 0.25, 0, 0, 0), Qt::AlignCenter, QStringLiteral("-25"));
      break;
    }
    case B::Unbundles: {  // two links pulled apart
      p.setPen(QPen(QColor(0xC6, 0x28, 0x28), w / 9));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(r.left(), r.top() + h * 0.3, w * 0.45, h * 0.4), h * 0.2, h * 0.2);
      p.drawRoundedRect(QRectF(r.right() - w * 0.45, r.top() + h * 0.3, w * 0.45, h * 0.4), h * 0.2, h * 0.2);
      p.setPen(QPen(kInk, w / 14));
      p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.top() + h * 0.2));
      p.drawLine(QPointF(r.center().x(), r.bottom() - h * 0.2), QPointF(r.center().x(), r.bottom()));
      break;
    }
    case B::Crosscodes: {  // arrows both ways
      p.setPen(QPen(kBlue, w / 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      const qreal y1 = r.top() + h * 0.3, y2 = r.bottom() - h * 0.3;
      p.drawLine(QPointF(r.left(), y1), QPointF(r.right(), y1));
      p.drawLine(QPointF(r.right() - w * 0.25, y1 - h * 0.18), QPointF(r.right(), y1));
      p.drawLine(QPointF(r.right() - w * 0.25, y1 + h * 0.18), QPointF(r.right(), y1));
      p.drawLine(QPointF(r.right(), y2), QPointF(r.left(), y2));
      p.drawLine(QPointF(r.left() + w * 0.25, y2 - h * 0.18), QPointF(r.left(), y2));
      p.drawLine(QPointF(r.left() + w * 0.25, y2 + h * 0.18), QPointF(r.left(), y2));
      break;
    }
    case B::Drg: badge(p, r, QColor(0x28, 0x35, 0x93), QStringLiteral("DRG")); break;
    case B::Cms: {
      page(p, r.adjusted(w * 0.15, 0, -w * 0.15, 0));
      QFont font = p.font();
      font.setBold(true);
      font.setPixelSize(std::max(6, int(h * 0.6)));
      p.setFont(font);
      p.setPen(QColor(0x2E, 0x7D, 0x32));
      p.drawText(r, Qt::AlignCenter, QStringLiteral("$"));
      break;
    }
    case B::Legend: {  // colour swatches
      const QColor colours[] = {QColor(0x2E, 0x7D, 0x32), QColor(0xE6, 0x51, 0x00), QColor(0xC6, 0x28, 0x28),
                                QColor(0x15, 0x65, 0xC0)};
      p.setPen(Qt::NoPen);
      for (int i = 0; i < 4; ++i) {
        p.setBrush(colours[i]);
        // A 2 × 2 grid: i % 2 picks the column and i / 2 the row. Each swatch is 45% of the side,
        // which leaves a 10% gap.
        p.drawRoundedRect(QRectF(r.left() + (i % 2) * w * 0.55, r.top() + (i / 2) * h * 0.55, w * 0.45, h * 0.45), 2, 2);
      }
      break;
    }
    // The sticky-note icon comes from the display library, so it matches the one the notes windows
    // use.
    case B::StickyNotes: kes::display::paintStickyNoteIcon(p, r); break;
    case B::Bookmarks: {  // a ribbon
      QPainterPath ribbon;
      ribbon.moveTo(r.left() + w * 0.2, r.top());
      ribbon.lineTo(r.right() - w * 0.2, r.top());
      ribbon.lineTo(r.right() - w * 0.2, r.bottom());
      ribbon.lineTo(r.center().x(), r.bottom() - h * 0.25);
      ribbon.lineTo(r.left() + w * 0.2, r.bottom());
      ribbon.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0xC6, 0x28, 0x28));
      p.drawPath(ribbon);
      break;
    }
    case B::Mapping: badge(p, r, QColor(0x00, 0x83, 0x8F), QStringLiteral("I9")); break;
  }
}

// The Mapping button has its own name. Every other name is its tooltip up to " <", so "CMS Policy
// <F9>" gives "CMS Policy". When there is no " <" (index -1), or it is at position 0, the whole
// tooltip is kept.
QString accessibleNameOf(B button) {
  if (button == B::Mapping) return QObject::tr("ICD-10-CM to ICD-9-CM mapping");
  QString text = ui::fromData(toolbarTooltip(button));
  const int key = static_cast<int>(text.indexOf(QLatin1String(" <")));
  return key > 0 ? text.left(key) : text;
}

// F3 to F9 follow the toolbar's viewers and Bookmarks uses Alt+F10. Every other button gets an
// empty sequence, which sets no shortcut.
QKeySequence keyOf(B button) {
  switch (button) {
    case B::Notes: return QKeySequence(Qt::Key_F3);
    case B::Annotations: return QKeySequence(Qt::Key_F4);
    case B::Modifiers: return QKeySequence(Qt::Key_F5);
    case B::Unbundles: return QKeySequence(Qt::Key_F6);
    case B::Crosscodes: return QKeySequence(Qt::Key_F7);
    case B::Drg: return QKeySequence(Qt::Key_F8);
    case B::Cms: return QKeySequence(Qt::Key_F9);
    case B::Bookmarks: return QKeySequence(Qt::ALT | Qt::Key_F10);
    default: return {};
  }
}

}  // namespace

// shown_ is filled in the initializer list before the loop, so the buttons are created and laid
// out in the mode's order.
LookupToolbar::LookupToolbar(int mode, QWidget* parent) : QWidget(parent), shown_(toolbarButtons(mode)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  setAccessibleName(tr("Toolbar"));
  for (B id : shown_) {
    auto* b = new QToolButton(this);
    // The lambda captures id by value, so each icon paints its own button; the painter's third
    // argument is ignored.
    b->setIcon(kes::ui::paintedIcon([id](QPainter& p, const QRectF& r, bool) { paintButton(id, p, r); }));
    b->setIconSize(QSize(22, 22));
    b->setAutoRaise(true);
    b->setToolTip(ui::fromData(toolbarTooltip(id)));
    b->setAccessibleName(accessibleNameOf(id));
    b->setShortcut(keyOf(id));
    // Disabled until refresh, because no handler is connected yet.
    b->setEnabled(false);
    // The handler is looked up on each click rather than captured here, so a setHandler called
    // after construction still takes effect. A button with no handler, or with an empty open
    // function, does nothing when clicked.
    connect(b, &QToolButton::clicked, this, [this, id] {
      auto it = handlers_.find(id);
      if (it != handlers_.end() && it->second.open) it->second.open();
    });
    layout->addWidget(b);
    // buttons_ is keyed by id: if the mode listed an id twice, both buttons would be laid out but
    // only the last would be found, refreshed or disabled.
    buttons_[id] = b;
  }
}

// Null for a button the mode does not show, for example Drg in the CPT mode.
QToolButton* LookupToolbar::button(ToolbarButton id) const {
  auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : it->second;
}

void LookupToolbar::setHandler(ToolbarButton id, std::function<void()> open,
                               std::function<bool(const PackedCode&)> available) {
  // A second call for the same id replaces the earlier open and available functions.
  handlers_[id] = {std::move(open), std::move(available)};
}

void LookupToolbar::refresh(const PackedCode& code, bool lineSelected) {
  for (auto& [id, b] : buttons_) {
    auto handler = handlers_.find(id);
    // A button without its viewer stays disabled: the viewers of the notes, annotations,
    // modifiers, unbundles, crosscodes, DRG, CMS policy, sticky notes, bookmarks and the
    // mapping sheet are built apart and connected with setHandler.
    const bool wired = handler != handlers_.end() && handler->second.open;
    // The three tests short-circuit in order, so a viewer's `available` check runs only when the
    // button is wired and its rule allows the code. An empty `available` counts as true.
    const bool allowed = wired && toolbarRuleAllows(id, code, lineSelected) &&
                         (!handler->second.available || handler->second.available(code));
    b->setEnabled(allowed);
  }
}

// Sticky notes, bookmarks, the legend and the mapping button keep their state. Ids the mode does
// not show give null from button() and are skipped.
void LookupToolbar::disableCodeButtons() {
  for (B id : {B::Notes, B::Annotations, B::Modifiers, B::Unbundles, B::Crosscodes, B::Cms, B::Drg})
    if (QToolButton* b = button(id)) b->setEnabled(false);
}

}  // namespace kes::lookup
