/*
 * Builds the modal crosscode sheet for a CPT, HCPCS or ICD-9-CM procedure code. textOf gives each
 * book's title, empty-page caption, help topic and saved-page key, and pagesOf gathers the pages.
 * The constructor turns each page into a tab holding one code list. The current tab's selected
 * code is kept in selected_, which Select sends through showCodeTextRequested before accepting,
 * and openCrosscodeSheet picks the book from the code's type and runs the sheet.
 */
#include "edits/windows/crosscode_sheet.h"

#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "edits/crosscodes.h"
#include "edits/windows/code_lines_model.h"
#include "settings/message_sink.h"
#include "settings/settings_keys.h"
#include "ui/text_codec.h"
#include "ui/window_placement.h"

namespace kes::edits::ui {
namespace {

struct BookText {
  const char* title;
  const char* emptyCaption;  // the page the sheet keeps when the code has no crosscodes
  const char* helpTopic;
  std::string_view activePageKey;
};

BookText textOf(CrosscodeBook book) {
  switch (book) {
    case CrosscodeBook::Cpt: return {"CPT Crosscodes - ", "CPT Crosscodes", "194", kes::keys::kSheetSurgicalCrosscodes};
    case CrosscodeBook::Hcpcs: return {"HCPCS Crosscodes - ", "HCPCS Crosscodes", "212", kes::keys::kSheetHcpcsCrosscodes};
    // Icd9Proc falls to the default, whose empty key means its active page is neither restored nor
    // saved.
    default: return {"ICD9 Vol. 3 Crosscodes - ", "CPT Codes", "170", {}};
  }
}

std::vector<CrosscodePage> pagesOf(CrosscodeBook book, const PackedCode& code) {
  switch (book) {
    case CrosscodeBook::Cpt: return cptCrosscodePages(code);
    case CrosscodeBook::Hcpcs: return hcpcsCrosscodePages(code);
    default: return {icd9ProcCrosscodePage(code)};
  }
}

}  // namespace

CrosscodeSheet::CrosscodeSheet(CrosscodeBook book, const PackedCode& code, QWidget* parent)
    : ViewerSheet(parent), book_(book) {
  const BookText text = textOf(book);
  setWindowTitle(QString::fromLatin1(text.title) + kes::ui::fromData(code.ToText()));
  setHelpTopic(QString::fromLatin1(text.helpTopic));
  std::vector<CrosscodePage> pages = pagesOf(book, code);
  // With no pages one empty page is added, so the sheet always has a tab and list(currentIndex())
  // below finds a list.
  if (pages.empty()) pages.push_back({text.emptyCaption, {}});
  for (const CrosscodePage& content : pages) {
    auto* page = new QWidget;
    const QString caption = kes::ui::fromData(content.caption);
    QListView* list = makeCodeList(content.lines, caption, page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(list);
    addPage(page, caption);
    connectCodeList(list, &selected_);
  }
  // Connected before the active page is restored, so a page change the restore makes also updates
  // selected_ and the Select button.
  connect(tabs(), &QTabWidget::currentChanged, this, &CrosscodeSheet::pageActivated);
  connect(selectButton(), &QPushButton::clicked, this, &CrosscodeSheet::pick);
  if (!text.activePageKey.empty()) kes::ui::restoreActivePage(*tabs(), text.activePageKey);
  list(tabs()->currentIndex())->setFocus();
  resize(600, 380);
}

QListView* CrosscodeSheet::list(int page) const {
  QWidget* widget = tabs()->widget(page);
  // Each page holds one list, so the first QListView child is that page's list; an index with no
  // page gives null.
  return widget ? widget->findChild<QListView*>() : nullptr;
}

void CrosscodeSheet::pageActivated() {
  // The page's own selected line is the one Select sends.
  selected_ = selectedCode(*list(tabs()->currentIndex()));
  selectButton()->setEnabled(!selected_.isEmpty());
}

void CrosscodeSheet::pick() {
  // Select with nothing chosen does nothing and leaves the sheet open.
  if (selected_.isEmpty()) return;
  emit showCodeTextRequested(selected_);
  accept();
}

void CrosscodeSheet::rememberState() {
  const std::string_view key = textOf(book_).activePageKey;
  if (!key.empty()) kes::ui::saveActivePage(*tabs(), key);
}

void openCrosscodeSheet(QWidget* parent, const PackedCode& code, const ViewerRequests& requests) {
  CrosscodeBook book;
  switch (code.CodeType()) {
    case CT_CPT: book = CrosscodeBook::Cpt; break;
    case CT_HCPCS: book = CrosscodeBook::Hcpcs; break;
    case CT_ICD9_VOL12:
    // Both ICD-9-CM volumes open the Icd9Proc book; any other type shows an error and opens no
    // sheet.
    case CT_ICD9_VOL3: book = CrosscodeBook::Icd9Proc; break;
    default: showMessage("Invalid code type in MBaseDialog::OnXCodes()", "", Icon::Error); return;
  }
  CrosscodeSheet sheet(book, code, parent);
  connectRequests(sheet, requests);
  sheet.exec();
}

}  // namespace kes::edits::ui
