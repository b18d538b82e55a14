// The "Hi&story" window: the codes selected in this process, newest first; OK (or a double
// click) asks the lookup dialog to show the chosen code.
#pragma once

#include <QDialog>

#include "codes/packed_code.h"
#include "lookup/code_history.h"

class QListWidget;
class QPushButton;

namespace kes::lookup {

class CodeHistoryDialog final : public QDialog {
  Q_OBJECT

 public:
  CodeHistoryDialog(const MCodeHistory& history, QWidget* parent = nullptr);
  QListWidget& list() const { return *list_; }
  QPushButton& okButton() const { return *ok_; }

 signals:
  void showCodeRequested(const PackedCode& code);

 public slots:
  void accept() override;

 private:
  const MCodeHistory& history_;
  QListWidget* list_;
  QPushButton* ok_;
};

}  // namespace kes::lookup
