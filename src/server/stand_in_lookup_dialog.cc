/*
 * StandInLookupDialog is a lookup window with a search field and a read-only line showing the code
 * found and its description. In modes 1, 8 and 9 it also has fields for a mapped code and its
 * description, and a choice of code set for a V code. runSearch turns the search text into an
 * upper-case code and asks the code library for its description. The constructor searches at once
 * when the request carries initial text, and outcome() reports what the window holds after it
 * closes.
 */
#include "server/stand_in_lookup_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "codes/keslib.h"
#include "codes/packed_code.h"
#include "ui/text_codec.h"

namespace kes::server {
namespace {

// The lookup window's title in each search mode (1 to 10).
const char* titleOfMode(int mode) {
  static constexpr const char* kTitles[] = {
      "ICD9 / ICD10 Diagnosis", "ICD-9 Procedure Search", "ICD-9 Vols. 1 & 3 Search",
      "CPT Search",             "HCPCS Search",           "Procedure Search",
      "ICD-9 Vol. 1 & CPT",     "ICD9 / ICD10 Diagnosis", "ICD9 / ICD10 Diagnosis",
      "All Codes Search"};
  // kTitles has ten entries, so mode 10 reads index 9; a mode outside 1 to 10 gets an empty title.
  return mode >= 1 && mode <= 10 ? kTitles[mode - 1] : "";
}

std::string upperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

QLineEdit* addField(QFormLayout& form, const QString& label, const QString& accessibleName) {
  auto* edit = new QLineEdit;
  edit->setAccessibleName(accessibleName);
  form.addRow(label, edit);
  return edit;
}

}  // namespace

StandInLookupDialog::StandInLookupDialog(const LookupDialogRequest& request, QWidget* parent)
    : QDialog(parent), mode_(request.mode) {
  setWindowTitle(QString::fromLatin1(titleOfMode(mode_)));
  auto* form = new QFormLayout;
  search_ = addField(*form, tr("&Search for:"), tr("Search for"));
  selected_ = addField(*form, tr("Code selected:"), tr("Code selected"));
  selected_->setReadOnly(true);
  if (diagnosisMode()) {
    mappedCode_ = addField(*form, tr("&Mapped code:"), tr("Mapped code"));
    mappedDescription_ = addField(*form, tr("Mapped &description:"), tr("Mapped description"));
    vCodeSet_ = new QComboBox;
    vCodeSet_->setAccessibleName(tr("Code set of a shared V code"));
    vCodeSet_->addItem(tr("ICD-9. Vol 1"), int(CF_ICD9));
    vCodeSet_->addItem(tr("ICD-10-CM"), int(CF_ICD10));
    form->addRow(tr("&V code set:"), vCodeSet_);
  }
  // Plain buttons, none of them default: Enter in the search field searches, it does not
  // confirm.
  ok_ = new QPushButton(tr("&OK"));
  auto* cancel = new QPushButton(tr("&Cancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* button : {ok_, cancel}) {
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  ok_->setAccessibleName(tr("OK"));
  cancel->setAccessibleName(tr("Cancel"));
  connect(ok_, &QPushButton::clicked, this, [this] {
    // OK searches first if the field was edited since the last search, so the outcome matches the
    // text shown.
    if (ui::toData(search_->text()) != code_) runSearch();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(search_, &QLineEdit::returnPressed, this, &StandInLookupDialog::runSearch);
  // OK is enabled only while the search field holds something other than blanks.
  connect(search_, &QLineEdit::textChanged, this,
          [this](const QString& text) { ok_->setEnabled(!text.trimmed().isEmpty()); });

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  setMinimumWidth(520);

  search_->setText(ui::fromData(request.initialText));
  // Set here as well, because setting empty text on an empty field emits no textChanged and would
  // leave OK enabled.
  ok_->setEnabled(!search_->text().trimmed().isEmpty());
  if (!request.initialText.empty()) runSearch();
  search_->setFocus();
}

bool StandInLookupDialog::diagnosisMode() const { return mode_ == 1 || mode_ == 8 || mode_ == 9; }

void StandInLookupDialog::runSearch() {
  code_ = upperCase(ui::toData(search_->text().trimmed()));
  description_.clear();
  // Text that the code library does not recognise as a code keeps an empty description and is
  // shown upper-cased as typed.
  if (Keslib::getCodeFormat(code_) != CF_NONE) {
    description_ = GetDescription(PackedCode::FromText(code_));
    // The library's placeholder text for a code with no description counts as no description.
    if (description_.find("<No description available>") != std::string::npos) description_.clear();
  }
  // Writing the code back makes the field equal code_, so a later OK skips a second search.
  search_->setText(ui::fromData(code_));
  selected_->setText(description_.empty() ? ui::fromData(code_)
                                          : ui::fromData(code_ + " - " + description_));
  selected_->setCursorPosition(0);  // the code first, however long the description
}

LookupDialogOutcome StandInLookupDialog::outcome() const {
  LookupDialogOutcome out;
  // Confirmed only when accept() closed the dialog, which here happens only through OK.
  out.confirmed = result() == QDialog::Accepted;
  out.code = code_;
  out.description = description_;
  // mappedCode_ exists only in diagnosis modes; other modes leave the mapped fields empty.
  if (mappedCode_) {
    out.mappedCode = upperCase(ui::toData(mappedCode_->text().trimmed()));
    out.mappedDescription = ui::toData(mappedDescription_->text().trimmed());
  }
  // The chosen code set, CF_ICD9 or CF_ICD10 from the item data, is reported only for a code with
  // the shape of a V code.
  if (vCodeSet_ && Keslib::isVCodeShape(code_))
    out.resolvedCodeSet = vCodeSet_->currentData().toInt();
  return out;
}

}  // namespace kes::server
