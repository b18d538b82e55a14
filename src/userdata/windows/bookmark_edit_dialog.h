// The bookmark edit dialog: the code, its description (up to 1000 characters, several lines)
// and a category chosen from the category list or typed (up to 35 characters).
#pragma once

#include <QDialog>

#include "userdata/bookmark_store.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace kes::userdata {

class BookmarkEditDialog : public QDialog {
  Q_OBJECT

 public:
  BookmarkEditDialog(const BookmarkEditRequest& request, QWidget* parent = nullptr);
  ~BookmarkEditDialog() override;

  BookmarkEdit edited() const;
  QPlainTextEdit& description() { return *description_; }
  QComboBox& category() { return *category_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void limitDescription();

  QLineEdit* code_;
  QPlainTextEdit* description_;
  QComboBox* category_;
};

// The editor the bookmark store and pages call: runs the dialog over `parent`.
BookmarkEditor bookmarkEditor(QWidget* parent);

}  // namespace kes::userdata
