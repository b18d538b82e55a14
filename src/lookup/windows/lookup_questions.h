// The two questions of the search command: which code set a V code belongs to ("Overlapping
// Code Set") and whether to open the index results when only the index has entries
// ("Results Alert").
#pragma once

#include <QDialog>

class QPushButton;

namespace kes::lookup {

class CodeSetDialog final : public QDialog {
  Q_OBJECT

 public:
  // Cancel is offered only for a V code in neither set's list.
  CodeSetDialog(bool withCancel, QWidget* parent = nullptr);
  // 2 (ICD-9-CM) or 8 (ICD-10-CM); 0 after Cancel.
  int answer() const { return answer_; }
  QPushButton& icd9Button() const { return *icd9_; }
  QPushButton& icd10Button() const { return *icd10_; }

  // Asks and returns the answer.
  static int ask(bool withCancel, QWidget* parent);

 public slots:
  void reject() override;

 private:
  bool withCancel_;
  int answer_ = 0;
  QPushButton* icd9_;
  QPushButton* icd10_;
};

// "Results Alert": true when the user chose "&Index Results".
bool askIndexResults(QWidget* parent);

}  // namespace kes::lookup
