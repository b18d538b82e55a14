/*
 * Builds the shared frame of the viewer dialogs: a modal dialog whose tab widget fills the space
 * above a row of Select, Cancel and Help. Select is the default button but stays disabled until a
 * code list reports a choice. Derived sheets add pages through addPage, which keeps the buttons
 * after each page's controls in the tab order, and they wire code lists through connectCodeList.
 * rememberState runs before Help emits its topic and again whenever the dialog finishes.
 * connectRequests forwards the two request signals only to the handlers the caller set.
 */
#include "edits/windows/viewer_sheet.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "edits/windows/code_lines_model.h"
#include "edits/windows/list_setup.h"
#include "edits/windows/viewer_requests.h"

namespace kes::edits::ui {

ViewerSheet::ViewerSheet(QWidget* parent)
    : QDialog(parent),
      tabs_(new QTabWidget(this)),
      buttonRow_(buttonRow({})),
      select_(namedButton(tr("&Select"), this)),
      cancel_(namedButton(tr("&Cancel"), this)),
      help_(namedButton(tr("&Help"), this)) {
  setModal(true);
  tabs_->setAccessibleName(tr("Pages"));
  tabs_->tabBar()->setAccessibleName(tr("Pages"));
  select_->setDefault(true);
  select_->setEnabled(false);

  buttonRow_->addWidget(select_);
  buttonRow_->addWidget(cancel_);
  buttonRow_->addWidget(help_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_, 1);
  layout->addLayout(buttonRow_);

  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(help_, &QPushButton::clicked, this, [this] {
    rememberState();
    emit helpRequested(helpTopic_);
  });
  connect(this, &QDialog::finished, this, [this] { rememberState(); });
}

void ViewerSheet::showEvent(QShowEvent* event) {
  if (!shown_) {
    shown_ = true;
    // Widens only on the first showing, so that the whole tab bar fits: its size hint, plus the
    // left margin on both sides, plus a fixed extra. Later showings keep whatever size the sheet
    // has.
    const int tabsWidth = tabs_->tabBar()->sizeHint().width() + 2 * layout()->contentsMargins().left() + 8;
    if (width() < tabsWidth) resize(tabsWidth, height());
  }
  QDialog::showEvent(event);
}

void ViewerSheet::connectCodeList(QListView* list, QString* selected) {
  connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, list, selected] {
    const QString code = selectedCode(*list);
    // A selection that gives no code keeps the previous choice and leaves Select as it was.
    if (code.isEmpty()) return;
    *selected = code;
    select_->setEnabled(true);
  });
  connect(list, &QListView::doubleClicked, this, [this](const QModelIndex& row) {
    // A double click reads the code role of the clicked row itself, so it works without changing
    // the selected code or the Select button.
    const QString code = row.data(CodeLinesModel::CodeRole).toString();
    if (!code.isEmpty()) emit showCodeTextRequested(code);
  });
}

void ViewerSheet::putCancelFirst() {
  buttonRow_->removeWidget(cancel_);
  // Cancel moves to position 1, ahead of Select, and the tab order is reset to match the new
  // visual order.
  buttonRow_->insertWidget(1, cancel_);
  QWidget::setTabOrder(cancel_, select_);
  QWidget::setTabOrder(select_, help_);
}

int ViewerSheet::addPage(QWidget* page, const QString& caption) {
  QString name = caption;
  page->setAccessibleName(name.remove(QLatin1Char('&')));
  const int index = tabs_->addTab(page, caption);
  // Pages are made after the buttons; keep the buttons after every page's controls.
  QWidget* last = page;
  // Follows the focus chain from the page for as long as the widgets stay inside it, to find the
  // page's last control.
  for (QWidget* w = page->nextInFocusChain(); w != page && page->isAncestorOf(w); w = w->nextInFocusChain())
    last = w;
  // Reads positions 1 and 2 of the row instead of naming select_ and cancel_, so the tab order
  // follows the button order, including after putCancelFirst.
  QWidget* first = buttonRow_->itemAt(1)->widget();
  QWidget* second = buttonRow_->itemAt(2)->widget();
  QWidget::setTabOrder(last, first);
  QWidget::setTabOrder(first, second);
  QWidget::setTabOrder(second, help_);
  return index;
}

}  // namespace kes::edits::ui

namespace kes::edits::ui {

void connectRequests(ViewerSheet& sheet, const ViewerRequests& requests) {
  if (requests.showCodeText)
    QObject::connect(&sheet, &ViewerSheet::showCodeTextRequested, &sheet, requests.showCodeText);
  if (requests.help) QObject::connect(&sheet, &ViewerSheet::helpRequested, &sheet, requests.help);
}

}  // namespace kes::edits::ui
