/*
 * Asks the two questions a search may raise. CodeSetDialog asks which code set a shared code
 * belongs to and answers 2 for ICD-9 and 8 for ICD-10-CM, or 0 when cancelled; without a Cancel
 * button it can only be closed by choosing a set. askIndexResults tells that only the alphabetic
 * index matched and returns whether its results should be opened.
 */
#include "lookup/windows/lookup_questions.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace kes::lookup {

CodeSetDialog::CodeSetDialog(bool withCancel, QWidget* parent)
    : QDialog(parent), withCancel_(withCancel) {
  setWindowTitle(tr("Overlapping Code Set"));
  setAccessibleName(windowTitle());
  auto* prompt = new QLabel(tr("Identify the Code set for the search code entered:"), this);
  auto* buttons = new QDialogButtonBox(this);
  icd9_ = buttons->addButton(tr("ICD-9. Vol 1"), QDialogButtonBox::AcceptRole);
  icd10_ = buttons->addButton(tr("ICD-10-CM"), QDialogButtonBox::AcceptRole);
  icd9_->setAccessibleName(icd9_->text());
  icd10_->setAccessibleName(icd10_->text());
  // Both set buttons accept the dialog, and each stores its answer first so that ask can read it
  // after exec returns.
  connect(icd9_, &QPushButton::clicked, this, [this] {
    answer_ = 2;
    accept();
  });
  connect(icd10_, &QPushButton::clicked, this, [this] {
    answer_ = 8;
    accept();
  });
  if (withCancel) {
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setAccessibleName(cancel->text());
    connect(cancel, &QPushButton::clicked, this, &CodeSetDialog::reject);
  }
  // The ICD-9 button is the default, so Enter chooses ICD-9.
  icd9_->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt);
  layout->addWidget(buttons);
}

// Without a Cancel button the question must be answered: Escape and the close box do nothing.
void CodeSetDialog::reject() {
  if (!withCancel_) return;
  answer_ = 0;
  QDialog::reject();
}

int CodeSetDialog::ask(bool withCancel, QWidget* parent) {
  CodeSetDialog dialog(withCancel, parent);
  // exec returns only once the dialog is accepted or rejected, and each of those paths has set the
  // answer.
  dialog.exec();
  return dialog.answer();
}

bool askIndexResults(QWidget* parent) {
  QMessageBox box(QMessageBox::Information, QObject::tr("Results Alert"),
                  QObject::tr("The search found no codes in the tabular listing, but the alphabetic index has "
                              "entries for it."),
                  QMessageBox::NoButton, parent);
  QPushButton* index = box.addButton(QObject::tr("&Index Results"), QMessageBox::AcceptRole);
  box.addButton(QObject::tr("&Cancel"), QMessageBox::RejectRole);
  box.setDefaultButton(index);
  box.setAccessibleName(box.windowTitle());
  box.exec();
  // Any way of closing the box other than the Index Results button, Cancel or Escape included,
  // gives false.
  return box.clickedButton() == index;
}

}  // namespace kes::lookup
