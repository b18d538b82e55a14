/*
 * Builds the Sticky Notes dialog over a StickyNoteSheet, with one tab per sheet page, and turns
 * each page widget's requests into closing the dialog and re-emitting a signal. Go to Code closes
 * through accept(), which only closes when the sheet's ok() succeeds, and the code is emitted only
 * then. View Note closes through reject(), which first cancels the sheet. The current tab starts
 * at the sheet's active page, and every tab change is written back to the sheet.
 */
#include "userdata/windows/sticky_notes_window.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "help/windows/help_window.h"
#include "ui/dialog_buttons.h"
#include "userdata/windows/sticky_note_page_widget.h"

namespace kes::userdata {

namespace {
constexpr int kHelpTopic = 111;
}

StickyNotesWindow::StickyNotesWindow(StickyNotePair& notes, bool network, int page,
                                     const std::string& current, QWidget* parent)
    : QDialog(parent), sheet_(notes, network, page, current) {
  setWindowTitle(tr("Sticky Notes"));
  setAccessibleName(windowTitle());

  tabs_ = new QTabWidget;
  for (auto& notesPage : sheet_.pages()) {
    auto* widget = new StickyNotePageWidget(*notesPage);
    tabs_->addTab(widget, QString::fromStdString(notesPage->caption()));
    pages_.push_back(widget);
    // accept() returns without closing when the sheet cannot save, so result() is checked and no
    // code is sent while the window is still open.
    connect(widget, &StickyNotePageWidget::goToRequested, this, [this](const PackedCode& code) {
      accept();
      if (result() == QDialog::Accepted) emit showCodeRequested(code);
    });
    connect(widget, &StickyNotePageWidget::viewNoteRequested, this,
            [this](const QString& request) {
              reject();
              emit openStickyNoteRequested(request);
            });
    connect(widget, &StickyNotePageWidget::helpRequested, this,
            [this] { help::showHelpTopic(this, kHelpTopic); });
  }
  tabs_->setCurrentIndex(sheet_.activePage());
  connect(tabs_, &QTabWidget::currentChanged, this,
          [this](int index) { sheet_.setActivePage(index); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_, 1);
  layout->addWidget(ui::makeDialogButtons(this, [this] { help::showHelpTopic(this, kHelpTopic); }));
  resize(720, 420);
  // Focus goes to the list on whichever tab the sheet made current. This assumes at least one
  // page, because at() throws when the index is out of range.
  pages_.at(static_cast<size_t>(tabs_->currentIndex()))->list().setFocus();
}

void StickyNotesWindow::accept() {
  // When the sheet's save fails, the dialog stays open with the user's work in it.
  if (!sheet_.ok()) return;
  QDialog::accept();
}

void StickyNotesWindow::reject() {
  // The sheet is cancelled before closing on every reject route, including Cancel, Escape and View
  // Note.
  sheet_.cancel();
  QDialog::reject();
}

}  // namespace kes::userdata
