/*
 * Builds a tabbed dialog of colour-code lists for one code book. create() loads the lists and
 * refuses to build a sheet when every list is empty. The constructor adds one ColorCodeListPage
 * per non-empty list, and each page fills a QTreeWidget with codes and their descriptions.
 * Selecting a row on any page records the code in the sheet through pick(), which enables Select.
 * Select, or a double click on a row, turns the code into text with pickedCodeText and emits
 * showCodeTextRequested. The active tab is restored when the sheet is built and saved in done()
 * however the dialog closes.
 */
#include "display/windows/color_code_lists_sheet.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "codes/keslib.h"
#include "settings/message_sink.h"
#include "ui/text_codec.h"
#include "ui/window_placement.h"

namespace kes::display {
namespace {

// Item data role that holds the bare code on column 0. Find, selection and activation use it
// rather than the visible text, which in one-column mode also carries the description.
constexpr int kCodeRole = Qt::UserRole + 1;
constexpr std::string_view kNoDescription = "<No description available>";

// ICD-10 codes are parsed with FromTextAs and a second argument of 16; every other book uses
// FromText.
PackedCode readCode(ColorBook book, const std::string& code) {
  return book == ColorBook::Icd10 ? PackedCode::FromTextAs(code, 16) : PackedCode::FromText(code);
}

// The description as the copy settings choose it, on one line.
std::string descriptionOf(ColorBook book, const std::string& code) {
  // Newlines become spaces and carriage returns are dropped, so a CRLF break turns into one space
  // and each row stays on one line.
  std::string text = GetDescription(readCode(book, code));
  std::replace(text.begin(), text.end(), '\n', ' ');
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

}  // namespace

ColorCodeListPage::ColorCodeListPage(const ColorList& list, int findLength, QWidget* parent)
    : QWidget(parent), find_(new QLineEdit(this)), rows_(new QTreeWidget(this)) {
  auto* findLabel = new QLabel(tr("&Find"), this);
  findLabel->setBuddy(find_);
  find_->setMaxLength(findLength);
  find_->setAccessibleName(tr("Find"));
  rows_->setRootIsDecorated(false);
  rows_->setUniformRowHeights(true);
  rows_->setAllColumnsShowFocus(true);
  rows_->setSelectionMode(QAbstractItemView::SingleSelection);
  rows_->setAccessibleName(ui::fromData(list.title));

  // A list with a second column gets three sortable columns. Without one, code and description
  // share a single column and the header is hidden.
  const bool twoColumns = list.column != SecondColumn::None;
  QList<QTreeWidgetItem*> items;
  for (const auto& entry : list.entries) {
    auto* item = new QTreeWidgetItem;
    const QString code = ui::fromData(entry.code);
    item->setData(0, kCodeRole, code);
    std::string description = descriptionOf(list.book, entry.code);
    if (twoColumns) {
      // An empty description, or the library's placeholder, is replaced only in three-column mode;
      // one-column rows show whatever came back.
      if (description.empty() || description == kNoDescription) description = "No description found";
      item->setText(0, code);
      item->setText(1, ui::fromData(secondColumnText(list, entry)));
      item->setText(2, ui::fromData(description));
      // The tooltip repeats the full text for when the column is too narrow to show it.
      item->setToolTip(2, item->text(2));
    } else {
      item->setText(0, code + QLatin1Char(' ') + ui::fromData(description));
      item->setToolTip(0, item->text(0));
    }
    items.append(item);
  }
  if (twoColumns) {
    rows_->setHeaderLabels({tr("Code"), ui::fromData(secondColumnTitle(list.column)), tr("Description")});
    rows_->setColumnWidth(0, 90);
    rows_->setColumnWidth(1, 140);
  } else {
    rows_->setHeaderHidden(true);
  }
  // All items are added in one call. Only three-column pages are then sorted by code; one-column
  // pages keep the list's order.
  rows_->addTopLevelItems(items);
  if (twoColumns) rows_->sortItems(0, Qt::AscendingOrder);

  auto* findRow = new QHBoxLayout;
  findRow->addWidget(findLabel);
  findRow->addWidget(find_);
  findRow->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(findRow);
  layout->addWidget(rows_);

  // textEdited fires only on user edits, so setting the text in code does not search. A failed
  // search is ignored here and leaves the current row unchanged.
  connect(find_, &QLineEdit::textEdited, this, [this](const QString& text) { find(text); });
  // currentItemChanged can pass null when the tree loses its current item; that case sends
  // nothing.
  connect(rows_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item) emit codeSelected(item->data(0, kCodeRole).toString());
  });
  connect(rows_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { emit codeActivated(item->data(0, kCodeRole).toString()); });
}

bool ColorCodeListPage::find(const QString& text) {
  // An empty search selects nothing, so clearing the box keeps the current row.
  if (text.isEmpty()) return false;
  for (int i = 0; i < rows_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = rows_->topLevelItem(i);
    // Case-insensitive prefix match on the stored code, taking the first hit in row order. For
    // example, "ab" matches "AB12" even if a later row is "ab".
    if (item->data(0, kCodeRole).toString().startsWith(text, Qt::CaseInsensitive)) {
      rows_->setCurrentItem(item);
      rows_->scrollToItem(item, QAbstractItemView::PositionAtTop);
      return true;
    }
  }
  return false;
}

QString ColorCodeListPage::selectedCode() const {
  QTreeWidgetItem* item = rows_->currentItem();
  return item ? item->data(0, kCodeRole).toString() : QString();
}

int ColorCodeListPage::rowCount() const { return rows_->topLevelItemCount(); }

QString ColorCodeListPage::rowText(int row) const {
  // An out-of-range row gives null here and so an empty string.
  QTreeWidgetItem* item = rows_->topLevelItem(row);
  if (!item) return {};
  QStringList columns;
  // Columns are joined with tabs; a one-column page gives just its single text.
  for (int c = 0; c < rows_->columnCount(); ++c) columns << item->text(c);
  return columns.join(QLatin1Char('\t'));
}

ColorCodeListsSheet* ColorCodeListsSheet::create(ColorBook book, QWidget* parent) {
  auto lists = loadColorCodeLists(book);
  // The sheet is refused only when every list is empty. If only some lists are empty, the sheet is
  // still built and those lists get no tab.
  const bool any = std::any_of(lists.begin(), lists.end(), [](const auto& l) { return !l.entries.empty(); });
  if (!any) {
    // The caller gets null after the message is shown and must handle it.
    showMessage(colorBookInfo(book).noCodesMessage, "", Icon::Information);
    return nullptr;
  }
  return new ColorCodeListsSheet(book, std::move(lists), parent);
}

ColorCodeListsSheet::ColorCodeListsSheet(ColorBook book, std::vector<ColorList> lists, QWidget* parent)
    : QDialog(parent), book_(book), lists_(std::move(lists)), tabs_(new QTabWidget(this)) {
  const ColorBookInfo& info = colorBookInfo(book);
  setWindowTitle(ui::fromData(info.sheetTitle));
  setAccessibleName(windowTitle());
  tabs_->setAccessibleName(tr("Colour codes"));
  for (const auto& list : lists_) {
    // Empty lists get no page, so tab indices need not match positions in lists_.
    if (list.entries.empty()) continue;
    auto* page = new ColorCodeListPage(list, info.findLength, tabs_);
    // Every page feeds the same picked_ value, so a selection on one tab replaces a pick made on
    // another.
    connect(page, &ColorCodeListPage::codeSelected, this, &ColorCodeListsSheet::pick);
    // A double click bypasses picked_ and Select. It sends the activated code at once and leaves
    // the dialog open.
    connect(page, &ColorCodeListPage::codeActivated, this, [this](const QString& code) {
      emit showCodeTextRequested(ui::fromData(pickedCodeText(book_, ui::toData(code))));
    });
    tabs_->addTab(page, ui::fromData(list.title));
  }
  // Restored only after all tabs exist, so the saved index can refer to any of them.
  ui::restoreActivePage(*tabs_, info.activePageKey);

  auto* buttons = new QDialogButtonBox(this);
  select_ = buttons->addButton(tr("&Select"), QDialogButtonBox::AcceptRole);
  // Select stays disabled until some page reports a selection.
  select_->setEnabled(false);
  QPushButton* cancel = buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
  QPushButton* help = buttons->addButton(tr("&Help"), QDialogButtonBox::HelpRole);
  help->setEnabled(false);  // the sheet's help topic opens once the help window is wired in
  // Accessible names drop the mnemonic ampersand, so "&Select" becomes "Select".
  for (QPushButton* b : {select_, cancel, help}) b->setAccessibleName(b->text().remove(QLatin1Char('&')));
  // sendPicked runs before accept, so the request goes out while the dialog is still open.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    sendPicked();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(buttons);
  resize(760, 480);
}

ColorCodeListPage* ColorCodeListsSheet::page(int index) const {
  // qobject_cast gives null for an out-of-range index or for a tab that is not a page.
  return qobject_cast<ColorCodeListPage*>(tabs_->widget(index));
}

void ColorCodeListsSheet::pick(const QString& code) {
  picked_ = code;
  // An empty code disables Select again.
  select_->setEnabled(!code.isEmpty());
}

void ColorCodeListsSheet::sendPicked() {
  if (picked_.isEmpty()) return;
  const QString code = ui::fromData(pickedCodeText(book_, ui::toData(picked_)));
  // picked_ is cleared before the signal is emitted, so a second sendPicked without a new
  // selection sends nothing.
  picked_.clear();
  emit showCodeTextRequested(code);
}

// Overriding done covers accept and reject alike, so the active tab is saved on every way out.
void ColorCodeListsSheet::done(int result) {
  ui::saveActivePage(*tabs_, colorBookInfo(book_).activePageKey);
  QDialog::done(result);
}

}  // namespace kes::display
