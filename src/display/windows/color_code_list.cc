/*
 * Shows the legend of one code as a list view. ColorCodeList passes a PackedCode and its decoded
 * LegendEntry rows to ColorCodeListModel. LegendDelegate paints each row from that same model as
 * an icon, the legend text and, on some rows, an underlined primary-procedures link. The link flag
 * is worked out once in showColorCodes, so linked() and the delegate agree on which rows carry it.
 * Mouse release, double click and Enter all go through activateRow, which turns a row into one of
 * three request signals. setPrimaryProcedures has to be called before showColorCodes, or no link
 * appears.
 */
#include "display/windows/color_code_list.h"

#include <QAbstractListModel>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <cmath>

#include "display/windows/color_icons.h"
#include "ui/text_codec.h"

namespace kes::display {

// Holds the current code, its legend rows and the link flag. show() swaps all three inside one
// model reset, so views never see old rows with a new code.
class ColorCodeListModel final : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  void show(const PackedCode& code, std::vector<LegendEntry> entries, bool link) {
    beginResetModel();
    code_ = code;
    entries_ = std::move(entries);
    link_ = link;
    endResetModel();
  }
  const PackedCode& code() const { return code_; }
  // An invalid code, such as the one clearCodes sets, reports CT_NONE, so legend lookups still get
  // a type.
  uint32_t codeType() const { return code_.IsValid() ? code_.CodeType() : CT_NONE; }
  const std::vector<LegendEntry>& entries() const { return entries_; }
  // Indexes entries unchecked, so callers must pass a row in [0, rowCount()); hasLink makes that
  // check for the view.
  bool linked(int row) const { return link_ && isAddOnEntry(codeType(), entries_[size_t(row)]); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    // Only display, accessible and tooltip roles carry text. Other roles, decoration included,
    // return nothing, because the delegate paints the icon itself.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::ToolTipRole) return {};
    QString text = ui::fromData(legendText(codeType(), entries_[size_t(index.row())].text));
    // The tooltip leaves out the link text. Display and accessible text append it after one space,
    // the same offset paint() uses to place the underlined link.
    if (role != Qt::ToolTipRole && linked(index.row()))
      text += QLatin1Char(' ') + ui::fromData(kPrimaryProceduresLink);
    return text;
  }

 private:
  PackedCode code_;
  std::vector<LegendEntry> entries_;
  bool link_ = false;
};

namespace {

// Left inset of the row text, leaving room for the icon drawn 2px from the left edge.
constexpr int kTextLeft = 32;

class LegendDelegate final : public QStyledItemDelegate {
 public:
  LegendDelegate(const ColorCodeListModel& model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

  // Width is inset plus text width plus 4; because index.data() includes the link, linked rows get
  // room for it. Height is the larger of icon height + 2 and 1.2 line heights rounded up. For
  // example, a 13px line gives ceil(15.6) = 16 against 17, so the row is 17 high.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QFontMetrics metrics(option.font);
    return QSize(kTextLeft + metrics.horizontalAdvance(index.data().toString()) + 4,
                 std::max(kColorIconHeight + 2, int(std::ceil(metrics.height() * 1.2))));
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int row = index.row();
    // Reads the entry straight from the model rather than through data(), because painting needs
    // the icon number and the raw text, not the joined display string.
    const LegendEntry& entry = model_.entries()[size_t(row)];
    const uint32_t type = model_.codeType();
    const QRect r = option.rect;
    p->save();
    p->fillRect(r, option.palette.base());
    // Selection shows as the alternate base colour painted over the base, not the style's
    // highlight.
    if (option.state & QStyle::State_Selected) p->fillRect(r, option.palette.alternateBase());
    // The icon is centred vertically in the row, 2px from its left edge.
    paintColorIcon(*p, QRectF(r.left() + 2, r.top() + (r.height() - kColorIconHeight) / 2.0, kColorIconWidth,
                              kColorIconHeight),
                   type, entry.icon);
    const QString text = ui::fromData(legendText(type, entry.text));
    QRect textRect = r.adjusted(kTextLeft, 0, 0, 0);
    p->setFont(option.font);
    // Clickable entries are drawn in fixed blue and others in fixed black, whatever the palette
    // is.
    p->setPen(isClickableEntry(type, entry) ? QColor(0, 0, 255) : QColor(Qt::black));
    p->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
    if (model_.linked(row)) {
      QFont underlined = option.font;
      underlined.setUnderline(true);
      // The link starts where the plain text plus one space ends, measured with the non-underlined
      // font that text was drawn in.
      textRect.setLeft(textRect.left() + QFontMetrics(option.font).horizontalAdvance(text + QLatin1Char(' ')));
      p->setFont(underlined);
      p->setPen(QColor(0, 0, 255));
      p->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                  ui::fromData(kPrimaryProceduresLink));
    }
    // The focus frame is drawn here because this paint() never calls the base implementation.
    if (option.state & QStyle::State_HasFocus) {
      p->setPen(QPen(option.palette.color(QPalette::Highlight), 1, Qt::DotLine));
      p->drawRect(r.adjusted(0, 0, -1, -1));
    }
    p->restore();
  }

 private:
  // A reference, not owned. The model and the delegate are both children of the same
  // ColorCodeList.
  const ColorCodeListModel& model_;
};

}  // namespace

// Model and delegate are parented to the view, so they live as long as it does. Mouse tracking
// makes mouseMoveEvent fire with no button pressed, so the cursor can change over linked rows.
ColorCodeList::ColorCodeList(QWidget* parent) : QListView(parent), model_(new ColorCodeListModel(this)) {
  setModel(model_);
  setItemDelegate(new LegendDelegate(*model_, this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setMouseTracking(true);
  setAccessibleName(tr("Color codes"));
}

void ColorCodeList::showColorCodes(const PackedCode& code, const LineHeader& header, bool stickyNote) {
  auto entries = decodeLegend(code.CodeType(), header, stickyNote);
  // The link is offered only for CPT codes, and only when a callback was set and returns true for
  // this code.
  const bool link = hasPrimaryProcedures_ && code.CodeType() == CT_CPT && hasPrimaryProcedures_(code);
  model_->show(code, std::move(entries), link);
}

// An invalid PackedCode with no entries empties the list; codeType() then reports CT_NONE.
void ColorCodeList::clearCodes() { model_->show(PackedCode(), {}, false); }

void ColorCodeList::setPrimaryProcedures(std::function<bool(const PackedCode&)> hasPrimaryProcedures) {
  hasPrimaryProcedures_ = std::move(hasPrimaryProcedures);
}

const std::vector<LegendEntry>& ColorCodeList::entries() const { return model_->entries(); }

uint32_t ColorCodeList::codeType() const { return model_->codeType(); }

// Goes through the model's data(), so the text includes any link suffix. An out-of-range row gives
// an invalid index and an empty string.
QString ColorCodeList::rowText(int row) const { return model_->index(row).data().toString(); }

// Bounds-checks before calling linked(), which indexes unchecked. For example, row -1 from indexAt
// over empty space gives false.
bool ColorCodeList::hasLink(int row) const { return row >= 0 && row < model_->rowCount() && model_->linked(row); }

// A single click acts only on a linked row. A double click acts only on the policy row or the
// sticky-note row; any other row does nothing.
void ColorCodeList::activateRow(int row, bool doubleClick) {
  if (row < 0 || row >= model_->rowCount()) return;
  const LegendEntry& entry = model_->entries()[size_t(row)];
  const PackedCode& code = model_->code();
  if (!doubleClick) {
    if (hasLink(row)) emit primaryProceduresRequested(code);
    return;
  }
  // The policy test runs first, so an entry that matches both tests emits only policyRequested.
  if (isMedicarePolicyEntry(codeType(), entry)) emit policyRequested(code);
  else if (isStickyNoteEntry(codeType(), entry)) emit stickyNotesOfCodeRequested(code);
}

void ColorCodeList::mouseMoveEvent(QMouseEvent* event) {
  QListView::mouseMoveEvent(event);
  // Over empty area indexAt returns an invalid index with row -1, which hasLink rejects, so the
  // cursor is reset.
  const int row = indexAt(event->position().toPoint()).row();
  if (hasLink(row)) viewport()->setCursor(Qt::PointingHandCursor);
  else viewport()->unsetCursor();
}

void ColorCodeList::mouseReleaseEvent(QMouseEvent* event) {
  // The base handler runs first, so selection and the current index are updated before any request
  // is emitted.
  QListView::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) activateRow(indexAt(event->position().toPoint()).row(), false);
}

void ColorCodeList::mouseDoubleClickEvent(QMouseEvent* event) {
  QListView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) activateRow(indexAt(event->position().toPoint()).row(), true);
}

// Enter acts as a click on the link, else as a double click, so the keyboard reaches both.
void ColorCodeList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // With no current index the row is -1, and activateRow ignores it.
    const int row = currentIndex().row();
    activateRow(row, !hasLink(row));
    return;
  }
  QListView::keyPressEvent(event);
}

}  // namespace kes::display
