/*
 * Wraps a SpellCheckSession in a dialog with the query shown read-only above a suggestion list and
 * the Change, Ignore and Help buttons. Each Change or Ignore updates the session, then advance
 * either accepts the dialog once the session is done or calls showCurrent to show the next unknown
 * word selected in the query with its suggestions. Help stays disabled.
 */
#include "search/windows/spell_check_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/text_codec.h"

namespace kes::search {

MSpellingDlg::MSpellingDlg(const std::string& query, const std::vector<std::string>& report, QWidget* parent)
    : QDialog(parent),
      session_(query, report),
      edit_(new QLineEdit(this)),
      suggestions_(new QListWidget(this)),
      change_(new QPushButton(tr("&Change"), this)),
      ignore_(new QPushButton(tr("&Ignore"), this)) {
  setWindowTitle(tr("Spell Check"));
  setAccessibleName(windowTitle());
  auto* prompt = new QLabel(ui::fromData(SpellCheckSession::kPrompt), this);
  prompt->setWordWrap(true);
  edit_->setReadOnly(true);
  edit_->setAccessibleName(tr("Search text"));
  auto* suggestionsLabel = new QLabel(tr("&Suggestions:"), this);
  suggestionsLabel->setBuddy(suggestions_);
  suggestions_->setAccessibleName(tr("Suggestions"));
  auto* help = new QPushButton(tr("&Help"), this);
  help->setEnabled(false);  // help topic 63 opens once the help window is wired in
  change_->setAccessibleName(tr("Change"));
  ignore_->setAccessibleName(tr("Ignore"));
  help->setAccessibleName(tr("Help"));
  // Neither button becomes the default when it gets focus, so Enter is not taken by a button. An
  // activated suggestion runs changeWord through the itemActivated connection below.
  change_->setAutoDefault(false);
  ignore_->setAutoDefault(false);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(change_);
  buttons->addWidget(ignore_);
  buttons->addWidget(help);
  buttons->addStretch();
  auto* list = new QVBoxLayout;
  list->addWidget(suggestionsLabel);
  list->addWidget(suggestions_);
  auto* lower = new QHBoxLayout;
  lower->addLayout(list, 1);
  lower->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt);
  layout->addWidget(edit_);
  layout->addLayout(lower);
  setTabOrder(suggestions_, change_);
  setTabOrder(change_, ignore_);
  setTabOrder(ignore_, help);

  connect(change_, &QPushButton::clicked, this, &MSpellingDlg::changeWord);
  connect(ignore_, &QPushButton::clicked, this, &MSpellingDlg::ignoreWord);
  // Change is enabled only while a suggestion row is current. Setting the row to -1 disables it,
  // as the test checks.
  connect(suggestions_, &QListWidget::currentRowChanged, this, [this](int row) { change_->setEnabled(row >= 0); });
  connect(suggestions_, &QListWidget::itemActivated, this, [this] { changeWord(); });
  resize(460, 380);
  // The constructor already shows the first unknown word. If the session is done from the start,
  // showCurrent only shows the text and nothing accepts the dialog here.
  showCurrent();
}

void MSpellingDlg::showCurrent() {
  edit_->setText(ui::fromData(session_.query()));
  suggestions_->clear();
  // Change is disabled explicitly because a list that gets no suggestions never emits a row
  // change. Setting row 0 below enables it again through currentRowChanged.
  change_->setEnabled(false);
  if (session_.done()) return;
  for (const auto& s : session_.suggestions()) suggestions_->addItem(ui::fromData(s));
  // The closest suggestion is chosen already: Enter or Change takes it.
  if (suggestions_->count() > 0) suggestions_->setCurrentRow(0);
  const auto [at, length] = session_.selection();
  // npos means the session has no word to select, so the line edit keeps no selection.
  if (at != std::string::npos) edit_->setSelection(static_cast<int>(at), static_cast<int>(length));
  suggestions_->setFocus();
}

void MSpellingDlg::advance() {
  if (session_.done()) {
    // The final query is shown before accept, so the edit holds the full correction when the
    // dialog closes.
    edit_->setText(ui::fromData(session_.query()));
    accept();
    return;
  }
  showCurrent();
}

void MSpellingDlg::changeWord() {
  QListWidgetItem* item = suggestions_->currentItem();
  // An activation or click that arrives with no current suggestion, or after the last word, does
  // nothing.
  if (!item || session_.done()) return;
  session_.change(ui::toData(item->text()));
  advance();
}

void MSpellingDlg::ignoreWord() {
  if (session_.done()) return;
  session_.ignore();
  advance();
}

}  // namespace kes::search
