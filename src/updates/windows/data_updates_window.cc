/*
 * Builds the Data Updates dialog and runs the update client on the GUI thread, with the dialog
 * itself as the client's view. showEvent defers loadOffers to the event loop, and the Update
 * button starts runUpdate. While either runs, busy_ is set, and each time the client asks
 * cancelRequested, events are processed, so Cancel, Escape or the close button reach reject, which
 * only records the request for the session to see. After a session, a staged outcome emits
 * shutdownRequested and accepts; any other outcome rejects.
 */
#include "updates/windows/data_updates_window.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "ui/text_codec.h"
#include "updates/data_updates_dialog.h"
#include "updates/windows/update_list_model.h"

namespace kes::updates {
namespace {

// The busy cursor keeps the arrow: the window still answers, Cancel above all.
class BusyCursor {
 public:
  // Scope-bound so each setOverrideCursor is matched by exactly one restore when the block ends,
  // even if the wrapped call throws.
  BusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

QLabel* buddyLabel(const QString& text, QWidget* buddy) {
  auto* label = new QLabel(text);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

DataUpdatesDialog::DataUpdatesDialog(QWidget* parent, std::function<void(int)> showHelp)
    : QDialog(parent) {
  setWindowTitle(kDataUpdatesCaption);
  setAccessibleName(kDataUpdatesCaption);

  auto* intro = new QLabel(kDataUpdatesIntro);
  intro->setWordWrap(true);

  model_ = new UpdateListModel(this);
  list_ = new QTableView;
  list_->setModel(model_);
  list_->setAccessibleName("Available Data Updates");
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(false);
  list_->setWordWrap(false);
  list_->verticalHeader()->hide();
  list_->horizontalHeader()->setHighlightSections(false);
  int listWidth = 0;
  // Each stated width both sets its column and adds to the list's minimum width, which also takes
  // the two frame edges and 4 more pixels.
  for (int i = 0; i < int(std::size(kUpdateListColumns)); ++i) {
    list_->setColumnWidth(i, kUpdateListColumns[i].width);
    listWidth += kUpdateListColumns[i].width;
  }
  // Column 2, the description, takes any width beyond the stated ones.
  list_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  list_->setMinimumWidth(listWidth + 2 * list_->frameWidth() + 4);
  // At its smallest the dialog still shows four packages and five lines of the log.
  list_->setMinimumHeight(list_->horizontalHeader()->sizeHint().height() +
                          4 * list_->verticalHeader()->defaultSectionSize() +
                          2 * list_->frameWidth());

  progress_ = new QProgressBar;
  progress_->setRange(0, 100);
  progress_->setValue(0);
  progress_->setAccessibleName("Total Progress");

  log_ = new QPlainTextEdit;
  log_->setReadOnly(true);
  log_->setAccessibleName("Log Results");
  log_->setLineWrapMode(QPlainTextEdit::NoWrap);
  log_->setMinimumHeight(5 * log_->fontMetrics().lineSpacing() + 2 * log_->frameWidth() +
                         int(2 * log_->document()->documentMargin()));

  update_ = new QPushButton("&Update");
  update_->setEnabled(false);
  cancel_ = new QPushButton("&Cancel");
  help_ = new QPushButton("&Help");
  for (QPushButton* b : {update_, cancel_, help_}) {
    b->setAccessibleName(b->text().remove('&'));
    b->setAutoDefault(false);
  }
  // Without a help window to open, the button says so by being disabled, never by doing nothing.
  help_->setEnabled(bool(showHelp));
  connect(update_, &QPushButton::clicked, this, &DataUpdatesDialog::runUpdate);
  connect(cancel_, &QPushButton::clicked, this, &DataUpdatesDialog::reject);
  connect(help_, &QPushButton::clicked, this,
          [showHelp] { if (showHelp) showHelp(kDataUpdatesHelpTopic); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {update_, cancel_, help_}) buttons->addWidget(b);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addSpacing(4);
  layout->addWidget(buddyLabel("Available Data Updates", list_));
  layout->addWidget(list_, 3);
  layout->addWidget(buddyLabel("Total Progress:", progress_));
  layout->addWidget(progress_);
  layout->addWidget(buddyLabel("Log Results:", log_));
  layout->addWidget(log_, 2);
  layout->addLayout(buttons);

  setTabOrder(list_, log_);
  setTabOrder(log_, update_);
  setTabOrder(update_, cancel_);
  setTabOrder(cancel_, help_);

  // The message window of the manifest's loading, over the list.
  loading_ = new QLabel(kLoadingManifest, this);
  loading_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  loading_->setAlignment(Qt::AlignCenter);
  loading_->setAutoFillBackground(true);
  loading_->setMargin(12);
  loading_->hide();

  // The wrapped introduction needs more height at the smallest width than the layout's
  // minimum tells.
  const int minWidth = minimumSizeHint().width();
  const QMargins margins = layout->contentsMargins();
  // heightForWidth gives the wrapped label's height in pixels at the narrowest content width;
  // whatever exceeds the label's own minimum height is added to the dialog's minimum.
  const int introLines = intro->heightForWidth(minWidth - margins.left() - margins.right());
  setMinimumSize(minWidth, minimumSizeHint().height() +
                               std::max(0, introLines - intro->minimumSizeHint().height()));
  // The first size is at least listWidth + 120 by 440 pixels, or larger where the layout asks for
  // more.
  resize(sizeHint().expandedTo(QSize(listWidth + 120, 440)));
  // The client is created last, after every widget that the view methods write to exists.
  updates_ = makeDataUpdates(*this);
}

DataUpdatesDialog::~DataUpdatesDialog() = default;

void DataUpdatesDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A zero timer lets the dialog paint before the blocking manifest load; loaded_ stops later show
  // events, or a call already made directly, from loading again.
  QTimer::singleShot(0, this, [this] {
    if (!loaded_) loadOffers();
  });
}

void DataUpdatesDialog::setBusy(bool busy) {
  busy_ = busy;
  list_->setEnabled(!busy);
  // Leaving busy re-enables only the list; the caller sets the Update button from the outcome
  // afterwards.
  if (busy) update_->setEnabled(false);
}

void DataUpdatesDialog::loadOffers() {
  // Ignored during a session; loaded_ is set before anything else so the deferred call from
  // showEvent does nothing after this one.
  if (busy_) return;
  loaded_ = true;
  loading_->adjustSize();
  // The label is a child of the dialog outside the layout, so it is centred on the list's
  // rectangle in dialog coordinates by hand.
  loading_->move(list_->geometry().center() - loading_->rect().center());
  loading_->show();
  loading_->raise();
  bool loaded;
  {
    BusyCursor cursor;
    setBusy(true);
    // repaint paints the label at once instead of waiting for the event loop, which the load below
    // holds up.
    loading_->repaint();
    loaded = updates_->loadManifest();
    setBusy(false);
  }
  loading_->hide();
  // A cancel pressed during the load was only recorded by reject; it is honoured here, before any
  // offer is shown.
  if (cancelRequested_) {
    QDialog::reject();
    return;
  }
  ManifestScreen screen = offersAfterLoading(*updates_, *this, loaded);
  model_->setRows(std::move(screen.rows));
  // The identifiers and sizes whole: the stated widths suit a narrower font than the system's.
  for (int column : {0, 3}) {
    // Each of these columns only widens, to its content plus 8 pixels: a stated width of 60 with
    // content of 70 gives 78, content of 40 keeps 60.
    list_->resizeColumnToContents(column);
    list_->setColumnWidth(column,
                          std::max(kUpdateListColumns[column].width, list_->columnWidth(column) + 8));
  }
  update_->setEnabled(screen.updateEnabled);
  if (screen.updateEnabled) {
    // With offers, the first row is selected and Update becomes default, so Enter starts the
    // session.
    list_->selectRow(0);
    update_->setDefault(true);
    update_->setFocus();
  } else {
    cancel_->setFocus();
  }
}

void DataUpdatesDialog::runUpdate() {
  // Nothing starts while busy or when the client holds no items.
  if (busy_ || updates_->items().empty()) return;
  bool downloaded;
  {
    BusyCursor cursor;
    setBusy(true);
    list_->clearSelection();  // the session works through every row, not the selected one
    cancel_->setFocus();
    clearLog();
    downloaded = updates_->downloadAll();
    setBusy(false);
  }
  // Only UpdateOutcome::Staged keeps the data; any other outcome, a cancel included, rejects the
  // dialog.
  staged_ = reportDataUpdate(*updates_, downloaded) == UpdateOutcome::Staged;
  if (staged_) {
    // The signal is emitted before accept ends the dialog's exec.
    emit shutdownRequested();
    accept();
  } else {
    QDialog::reject();
  }
}

void DataUpdatesDialog::reject() {
  if (busy_) {
    cancelRequested_ = true;  // the session stops at its next look, then the dialog closes
    cancel_->setEnabled(false);
    return;
  }
  QDialog::reject();
}

void DataUpdatesDialog::appendLog(std::string_view line) {
  // Log lines go through the same fromData conversion as the list cells and version labels.
  log_->appendPlainText(kes::ui::fromData(line));
}

void DataUpdatesDialog::clearLog() { log_->clear(); }

void DataUpdatesDialog::setProgress(int percent) { progress_->setValue(percent); }

bool DataUpdatesDialog::cancelRequested() {
  // Processing events here is what lets the window answer while a session runs on this same
  // thread; a click on Cancel lands in reject and sets cancelRequested_.
  QCoreApplication::processEvents();
  return cancelRequested_;
}

bool openDataUpdatesDialog(QWidget* parent, std::function<void(int)> showHelp) {
  DataUpdatesDialog dialog(parent, std::move(showHelp));
  dialog.exec();
  // dataStaged is read after exec returns, so it holds the outcome of the last session.
  return dialog.dataStaged();
}

}  // namespace kes::updates
