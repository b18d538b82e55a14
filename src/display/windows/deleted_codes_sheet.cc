/*
 * Builds the deleted-codes viewer: a dialog of tabs with one MDeletedCodePP page per entry that
 * deletedCodesPages returns for the list's code types. Each page fills a three-column tree from
 * deletedCodesRows the first time it is shown. Every page holds a reference to the same
 * DeletedCodeList, so the list must outlive the dialog. A double click on a page's viewport goes
 * through DoubleClickFilter to pickAt, which maps the pointer's x to a character of the current
 * row's cross-reference, asks crossReferencePick for the code there and emits codePicked; the
 * dialog forwards that as showCodeTextRequested. Closing the dialog saves its position and active
 * tab.
 */
#include "display/windows/deleted_codes_sheet.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

#include "settings/settings_keys.h"
#include "ui/text_codec.h"
#include "ui/window_placement.h"

namespace kes::display {
namespace {

// Column indexes serve both the header labels and the item->text lookups, so their order must
// match the setHeaderLabels list in the constructor.
enum Column { kCode, kDeleted, kCrossReference };

// Double clicks are taken on the viewport, where the pointer's column is known.
class DoubleClickFilter final : public QObject {
 public:
  DoubleClickFilter(QObject* parent, std::function<void(const QPoint&)> onDoubleClick)
      : QObject(parent), onDoubleClick_(std::move(onDoubleClick)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The callback only observes the event and gets the pointer in viewport coordinates, the same
    // space as itemAt and sectionViewportPosition.
    if (event->type() == QEvent::MouseButtonDblClick)
      onDoubleClick_(static_cast<QMouseEvent*>(event)->position().toPoint());
    // Returning the base result lets the double click go on to the tree's own handling; the filter
    // consumes nothing.
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(const QPoint&)> onDoubleClick_;
};

}  // namespace

// Only a reference to the list is kept, and nothing is read from it until the page is first shown.
MDeletedCodePP::MDeletedCodePP(const DeletedCodeList& list, uint32_t bookBit, const QString& rowToSelect,
                               QWidget* parent)
    : QWidget(parent), source_(list), bookBit_(bookBit), rowToSelect_(rowToSelect), list_(new QTreeWidget(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setAllColumnsShowFocus(true);
  list_->setHeaderLabels({tr("Code"), tr("Deleted"), tr("Cross-reference")});
  list_->setColumnWidth(kCode, 85);
  list_->setColumnWidth(kDeleted, 85);
  list_->setColumnWidth(kCrossReference, 500);
  list_->setAccessibleName(tr("Deleted codes"));
  // The filter is parented to the page, so it is deleted with it; it sits on the viewport because
  // that is where the tree's mouse events arrive.
  list_->viewport()->installEventFilter(new DoubleClickFilter(this, [this](const QPoint& p) { pickAt(p); }));
}

void MDeletedCodePP::showEvent(QShowEvent* event) {
  // filled_ makes the fill happen once, so a tab that is never opened never builds its rows.
  if (!filled_) fill();
  QWidget::showEvent(event);
}

void MDeletedCodePP::fill() {
  filled_ = true;
  list_->clear();
  const auto rows = deletedCodesRows(source_, bookBit_);
  QList<QTreeWidgetItem*> items;
  for (const auto& row : rows)
    items.append(new QTreeWidgetItem(
        QStringList{ui::fromData(row.code), ui::fromData(row.deleted), ui::fromData(row.crossReference)}));
  list_->addTopLevelItems(items);
  // The result is -1 when no row matches; then nothing is selected and the list does not take
  // focus.
  const int select = deletedCodesRowToSelect(rows, ui::toData(rowToSelect_));
  if (select >= 0) {
    list_->setCurrentItem(list_->topLevelItem(select));
    list_->setFocus();
  }
  // Brings the preselected row into view once the rows exist.
  if (!list_->selectedItems().isEmpty()) list_->scrollToItem(list_->selectedItems().first());
}

int MDeletedCodePP::crossReferenceCharacterAt(const QPoint& viewportPos) const {
  QTreeWidgetItem* item = list_->itemAt(viewportPos);
  if (!item) return -1;
  // The section's viewport position already includes any horizontal scroll, so it can be compared
  // directly with the pointer's x.
  const int columnLeft = list_->header()->sectionViewportPosition(kCrossReference);
  if (viewportPos.x() < columnLeft) return -1;
  // The text starts after the item's margin, as the list draws it.
  const int margin = list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1;
  const QString text = item->text(kCrossReference);
  const QFontMetrics metrics(list_->font());
  // Each character's advance is added in turn; the first character whose right edge passes the
  // pointer is the one hit. For a text of 20 characters and a pointer past all of them, the loop
  // ends and the text's length is returned.
  int x = columnLeft + margin;
  for (int k = 0; k < text.size(); ++k) {
    x += metrics.horizontalAdvance(text[k]);
    if (viewportPos.x() < x) return k;
  }
  return static_cast<int>(text.size());
}

void MDeletedCodePP::pickAt(const QPoint& viewportPos) {
  // The current item, not the one under the pointer, supplies the text; the press that starts the
  // double click has already made the clicked row current.
  QTreeWidgetItem* item = list_->currentItem();
  if (!item) return;
  const int k = crossReferenceCharacterAt(viewportPos);
  if (k < 0) return;
  const PackedCode code = crossReferencePick(ui::toData(item->text(kCrossReference)), k);
  // An invalid pick, such as a click on a word that is not a code, emits nothing.
  if (code.IsValid()) emit codePicked(ui::fromData(code.ToText()));
}

MDeletedCodePS::MDeletedCodePS(const DeletedCodeList& list, const PackedCode& code, const std::string& rowToSelect,
                               QWidget* parent)
    : QDialog(parent), tabs_(new QTabWidget(this)) {
  setWindowTitle(ui::fromData(kDeletedCodesCaption));
  setAccessibleName(windowTitle());
  tabs_->setAccessibleName(tr("Code books"));
  // A page exists only for a book that appears among the list's code types, so an empty list gives
  // no pages.
  const auto pages = deletedCodesPages(list.codeTypes());
  for (const auto& p : pages) {
    // Every page gets the same row text to preselect; only a page with a matching row selects one.
    auto* page = new MDeletedCodePP(list, p.bookBit, ui::fromData(rowToSelect), tabs_);
    // The page's signal is connected straight to the dialog's signal, so a pick is passed on
    // unchanged.
    connect(page, &MDeletedCodePP::codePicked, this, &MDeletedCodePS::showCodeTextRequested);
    tabs_->addTab(page, ui::fromData(p.caption));
  }
  if (pages.empty()) {
    // The placeholder label is a plain widget, so page() returns null for its tab.
    auto* empty = new QLabel(tr("The deleted-code list of the data folder is empty or missing."), tabs_);
    empty->setAlignment(Qt::AlignCenter);
    tabs_->addTab(empty, ui::fromData(kDeletedCodesCaption));
  }
  tabs_->setCurrentIndex(deletedCodesStartPage(pages, code));

  // The one button closes the viewer; it reads "&Cancel" where the sheet's Cancel would be.
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
  close->setAccessibleName(tr("Cancel"));
  QPushButton* help = buttons->addButton(tr("&Help"), QDialogButtonBox::HelpRole);
  help->setAccessibleName(tr("Help"));
  help->setEnabled(false);  // help topic 185 opens once the help window is wired in
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(buttons);
  resize(760, 420);
}

// Returns null for the placeholder tab or an index without a widget, because qobject_cast fails on
// those.
MDeletedCodePP* MDeletedCodePS::page(int index) const { return qobject_cast<MDeletedCodePP*>(tabs_->widget(index)); }

// Overriding done covers every way the dialog closes, including reject and the window's close
// button.
void MDeletedCodePS::done(int result) {
  // Remembered, but the viewer always opens on the page of the code it is given.
  ui::savePosition(*this, keys::kWindowDeleteCodes);
  ui::saveActivePage(*tabs_, keys::kSheetDeletedCodes);
  QDialog::done(result);
}

}  // namespace kes::display
