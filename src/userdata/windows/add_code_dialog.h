// The Add Code dialog: the selected code and its line, and where to add it (bookmarks, sticky
// notes). Its answer is the bits of bookmark_store.h's AddCodeTarget.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace kes::userdata {

class AddCodeDialog : public QDialog {
  Q_OBJECT

 public:
  AddCodeDialog(const QString& code, const QString& description, QWidget* parent = nullptr);
  ~AddCodeDialog() override;

  // ADD_TO_BOOKMARKS | ADD_TO_STICKY_NOTES as ticked.
  int targets() const;
  QCheckBox& bookmarks() { return *bookmarks_; }
  QCheckBox& stickyNotes() { return *stickyNotes_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* code_;
  QPlainTextEdit* description_;
  QCheckBox* bookmarks_;
  QCheckBox* stickyNotes_;
  bool placed_ = false;
};

}  // namespace kes::userdata
