/*
 * Builds the "Index Listing" dialog. For each book among the requested code types, a count-only
 * search decides whether the book gets a tab. Each tab runs the full search and builds its tree
 * only when first shown. The pages' selection and activation signals drive the Select button, and
 * accept takes the code from the caption of the current page's selected entry. The window position
 * is restored on construction and saved in done.
 */
#include "search/windows/index_results_sheet.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "codes/keslib.h"
#include "search/index_search.h"
#include "search/windows/result_tree_model.h"
#include "settings/settings_keys.h"
#include "ui/text_codec.h"
#include "ui/window_placement.h"

namespace kes::search {
namespace {

// The books of the sheet: those the index results have always had, and ICD-10-CM, whose
// index is searched the same way (without its page an ICD-10-CM hit led to an empty sheet).
std::vector<IndexPage> sheetPages(uint32_t codeTypes) {
  std::vector<IndexPage> pages = indexPagesFor(codeTypes);
  // ICD-10-CM is appended after the other books, so its tab comes last.
  if (codeTypes & CT_ICD10CM) pages.push_back({CT_ICD10CM, "ICD-10-CM"});
  return pages;
}

}  // namespace

MIndexResultPP::MIndexResultPP(CIFSearch& search, const std::string& query, uint32_t codeType, QWidget* parent)
    : QWidget(parent),
      search_(search),
      query_(query),
      codeType_(codeType),
      model_(new ResultTreeModel(this)),
      view_(new QTreeView(this)) {
  view_->setModel(model_);
  view_->setHeaderHidden(true);
  view_->setUniformRowHeights(true);
  view_->setAccessibleName(tr("Index entries"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_);
  // The signal carries only whether an item is current; the sheet rereads the state in
  // refreshSelect.
  connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { emit selectionChanged(current.isValid()); });
  connect(view_, &QTreeView::activated, this, [this] { emit itemActivated(); });
}

// Loading here rather than in the constructor means a page that is never shown never runs its full
// search.
void MIndexResultPP::showEvent(QShowEvent* event) {
  load();
  QWidget::showEvent(event);
}

void MIndexResultPP::load() {
  // The flag keeps a page that is shown again from searching again and resetting its model.
  if (loaded_) return;
  loaded_ = true;
  // The search gets a copy, so query_ stays as it was whatever search does with its text.
  std::string text = query_;
  std::vector<std::string> lines;
  search_.search(text, codeType_, false, &lines);
  tree_ = readIndexTree(lines);
  // The model keeps a pointer to tree_, which lives as long as the page and its model.
  model_->setTree(&tree_);
  // Small results, with three top entries or fewer, open fully.
  if (tree_.roots.size() <= 3) view_->expandAll();
}

PackedCode MIndexResultPP::selectedCode() const {
  const int item = model_->itemOf(view_->currentIndex());
  if (item < 0) return {};
  // The code is the first one found in the entry's caption. ICD-10-CM captions are read with the
  // ICD-10-CM flag set.
  return Keslib::findFirstCode(tree_.items[size_t(item)].caption, codeType_ == CT_ICD10CM);
}

MIndexResultPS::MIndexResultPS(CIFSearch& search, const std::string& query, uint32_t codeTypes, QWidget* parent)
    : QDialog(parent), tabs_(new QTabWidget(this)) {
  setWindowTitle(tr("Index Listing"));
  setAccessibleName(windowTitle());
  tabs_->setAccessibleName(tr("Code books"));
  for (const IndexPage& p : sheetPages(codeTypes)) {
    std::string text = query;
    // A count-only search (true, with no lines) that finds nothing leaves this book without a
    // page.
    if (search.search(text, p.codeType, true, nullptr) <= 0) continue;
    auto* page = new MIndexResultPP(search, query, p.codeType, tabs_);
    connect(page, &MIndexResultPP::selectionChanged, this, &MIndexResultPS::refreshSelect);
    connect(page, &MIndexResultPP::itemActivated, this, [this] {
      // Double-click or Enter accepts only when Select is enabled, that is when the current page
      // has a current item.
      if (select_->isEnabled()) accept();
    });
    tabs_->addTab(page, ui::fromData(p.title));
  }
  // With no books, a label takes the only tab. page() returns null for it, so Select stays
  // disabled and accept stores an invalid code.
  if (tabs_->count() == 0) {
    auto* none = new QLabel(tr("The alphabetic indexes have no entries for this search."), tabs_);
    none->setAlignment(Qt::AlignCenter);
    tabs_->addTab(none, windowTitle());
  }
  connect(tabs_, &QTabWidget::currentChanged, this, &MIndexResultPS::refreshSelect);

  auto* buttons = new QDialogButtonBox(this);
  select_ = buttons->addButton(tr("&Select"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
  QPushButton* help = buttons->addButton(tr("&Help"), QDialogButtonBox::HelpRole);
  help->setEnabled(false);  // the index listing's help topic opens once the help window is wired in
  for (QPushButton* b : {select_, cancel, help}) b->setAccessibleName(b->text().remove(QLatin1Char('&')));
  // Select starts disabled until an entry becomes current.
  select_->setEnabled(false);
  connect(buttons, &QDialogButtonBox::accepted, this, &MIndexResultPS::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(buttons);
  resize(620, 480);
  ui::restorePosition(*this, keys::kWindowIndexResults);
}

MIndexResultPP* MIndexResultPS::page(int index) const { return qobject_cast<MIndexResultPP*>(tabs_->widget(index)); }

void MIndexResultPS::refreshSelect() {
  MIndexResultPP* current = page(tabs_->currentIndex());
  select_->setEnabled(current && current->tree().currentIndex().isValid());
}

void MIndexResultPS::accept() {
  MIndexResultPP* current = page(tabs_->currentIndex());
  // On the label tab no page exists, so an invalid code is stored.
  selected_ = current ? current->selectedCode() : PackedCode();
  QDialog::accept();
}

void MIndexResultPS::done(int result) {
  // done runs on both Select and Cancel, so the position is saved either way.
  ui::savePosition(*this, keys::kWindowIndexResults);
  QDialog::done(result);
}

}  // namespace kes::search
