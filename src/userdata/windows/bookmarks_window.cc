/*
 * Builds the modal Bookmarks dialog around a BookmarkSheet, with one tab and one
 * BookmarkPageWidget per sheet page. The tab index and the sheet's active page are kept in step
 * both ways. OK and Go to Bookmark end with sheet_.ok(); Cancel ends with sheet_.cancel().
 */
#include "userdata/windows/bookmarks_window.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "help/windows/help_window.h"
#include "ui/dialog_buttons.h"
#include "userdata/windows/bookmark_edit_dialog.h"
#include "userdata/windows/bookmark_page_widget.h"

namespace kes::userdata {

namespace {
constexpr int kHelpTopic = 117;
}

BookmarksWindow::BookmarksWindow(MBookMark& store, bool network, const PackedCode& current,
                                 QWidget* parent)
    : QDialog(parent), sheet_(store, network, current) {
  setWindowTitle(tr("Bookmarks"));
  setAccessibleName(windowTitle());

  tabs_ = new QTabWidget;
  for (auto& page : sheet_.pages()) {
    auto* widget = new BookmarkPageWidget(*page, bookmarkEditor(this));
    tabs_->addTab(widget, QString::fromStdString(page->caption()));
    pages_.push_back(widget);
    // The dialog is accepted first, so the sheet's ok() runs before the code is handed on.
    connect(widget, &BookmarkPageWidget::goToRequested, this, [this](const PackedCode& code) {
      accept();
      emit showCodeRequested(code);
    });
  }
  tabs_->setCurrentIndex(sheet_.activePage());
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int page) { sheet_.setActivePage(page); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_, 1);
  layout->addWidget(ui::makeDialogButtons(this, [this] { help::showHelpTopic(this, kHelpTopic); }));
  resize(600, 400);
  // pages_ and the tabs share indexes because both are filled in the same loop.
  pages_.at(static_cast<size_t>(tabs_->currentIndex()))->list().setFocus();
}

void BookmarksWindow::accept() {
  // The sheet acts before the dialog closes, on OK and on Go to Bookmark alike.
  sheet_.ok();
  QDialog::accept();
}

void BookmarksWindow::reject() {
  sheet_.cancel();
  QDialog::reject();
}

}  // namespace kes::userdata
