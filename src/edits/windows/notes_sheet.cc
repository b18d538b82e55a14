/*
 * Builds the modal notes sheet of a code from CodeNotes::sheetContent, turning each page into a
 * text tab, a references table or the primary-procedure code list by its kind. content_ is kept
 * for the sheet's life: pageActivated uses its primary page index, and the Select handler passes
 * it to CodeNotes::pickedCodeText to turn the selected code into chosen_. openNotesSheet runs the
 * sheet and, once a code is chosen, hands it to the showCodeText request.
 */
#include "edits/windows/notes_sheet.h"

#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "edits/note_texts.h"
#include "edits/references.h"
#include "edits/windows/code_lines_model.h"
#include "edits/windows/list_setup.h"
#include "edits/windows/text_table_model.h"
#include "settings/settings_keys.h"
#include "ui/text_codec.h"
#include "ui/window_placement.h"

namespace kes::edits::ui {
namespace {

QWidget* textPage(const NotesPage& page) {
  auto* widget = new QWidget;
  auto* layout = new QVBoxLayout(widget);
  layout->addWidget(readOnlyText(displayText(notesPageText(page.code, page.recordType)),
                                 kes::ui::fromData(page.caption), widget));
  return widget;
}

QWidget* referencesPage(const NotesPage& page) {
  const ReferencesContent content = kes::edits::referencesPage(page.code, page.recordType);
  auto* widget = new QWidget;
  auto* intro = new QLabel(kes::ui::fromData(content.intro), widget);
  intro->setWordWrap(true);
  std::vector<QStringList> rows;
  for (const ReferenceRow& r : content.rows)
    rows.push_back({kes::ui::fromData(r.year), kes::ui::fromData(r.issue), kes::ui::fromData(r.pages)});
  auto* list = new QTreeView(widget);
  setupTable(*list, new TextTableModel({QObject::tr("Year"), QObject::tr("Issue"), QObject::tr("Pages")},
                                       std::move(rows), list),
             QObject::tr("References"), {50, 100, content.showPages ? 70 : 0});
  auto* layout = new QVBoxLayout(widget);
  layout->addWidget(intro);
  layout->addWidget(list, 1);
  return widget;
}

}  // namespace

NotesSheet::NotesSheet(CodeNotes& notes, const PackedCode& code, bool primaryPage, QWidget* parent)
    : ViewerSheet(parent), content_(notes.sheetContent(code)) {
  setWindowTitle(kes::ui::fromData(content_.title));
  setHelpTopic(kes::ui::fromData(content_.helpTopic));
  for (const NotesPage& page : content_.pages) {
    QWidget* widget = nullptr;
    switch (page.kind) {
      case NotesPageKind::Text: widget = textPage(page); break;
      case NotesPageKind::References: widget = referencesPage(page); break;
      case NotesPageKind::PrimaryProcedures: {
        widget = new QWidget;
        auto* intro = new QLabel(
            tr("This list shows the primary procedure code(s)\nappropriate for use with this add-on code."), widget);
        // Only the primary-procedure page sets primaryList_ and passes a list with selected_ to
        // connectCodeList.
        primaryList_ = makeCodeList(notes.primaryProcedureLines(code), tr("Primary procedures"), widget);
        auto* layout = new QVBoxLayout(widget);
        layout->addWidget(intro);
        layout->addWidget(primaryList_, 1);
        connectCodeList(primaryList_, &selected_);
        break;
      }
    }
    addPage(widget, kes::ui::fromData(page.caption));
  }
  connect(tabs(), &QTabWidget::currentChanged, this, &NotesSheet::pageActivated);
  connect(selectButton(), &QPushButton::clicked, this, [this] {
    if (selected_.isEmpty()) return;
    chosen_ = kes::ui::fromData(
        CodeNotes::pickedCodeText(content_, PackedCode::FromText(kes::ui::toData(selected_))));
    accept();
  });
  resize(600, 420);
  if (!content_.positionKey.empty()) kes::ui::restorePosition(*this, content_.positionKey);
  kes::ui::restoreActivePage(*tabs(), kes::keys::kSheetTabularNote);
  // Asking for the primary page overrides the restored tab, but only when the content has one.
  if (primaryPage && content_.primaryPage >= 0) tabs()->setCurrentIndex(content_.primaryPage);
  // Called directly because restoring or setting the tab may leave the index unchanged, and then
  // currentChanged never fires to set the buttons.
  pageActivated(tabs()->currentIndex());
}

void NotesSheet::pageActivated(int index) {
  // The OK button only serves the primary-procedure page; elsewhere Cancel closes as "&OK".
  const bool primary = content_.primaryPage >= 0 && index == content_.primaryPage;
  selectButton()->setVisible(primary);
  cancelButton()->setText(primary ? tr("&Cancel") : tr("&OK"));
  cancelButton()->setAccessibleName(primary ? tr("Cancel") : tr("OK"));
  if (primary) selectButton()->setEnabled(!selected_.isEmpty());
}

void NotesSheet::rememberState() {
  if (!content_.positionKey.empty()) kes::ui::savePosition(*this, content_.positionKey);
  kes::ui::saveActivePage(*tabs(), kes::keys::kSheetTabularNote);
}

int openNotesSheet(QWidget* parent, CodeNotes& notes, const PackedCode& code, bool primaryPage,
                   const ViewerRequests& requests) {
  NotesSheet sheet(notes, code, primaryPage, parent);
  // A code with no pages opens nothing and returns 0.
  if (!sheet.hasPages()) return 0;
  connectRequests(sheet, requests);
  // Returns 0 when the sheet is cancelled or the chosen code text is empty, and 1 after the chosen
  // code is passed to showCodeText when that request is set.
  if (sheet.exec() != QDialog::Accepted || sheet.chosenCode().isEmpty()) return 0;
  if (requests.showCodeText) requests.showCodeText(sheet.chosenCode());
  return 1;
}

}  // namespace kes::edits::ui
