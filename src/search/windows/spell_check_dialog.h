// The "Spell Check" dialog: each word of the query that the index does not know, shown in
// the query with its suggestions; Change puts the chosen suggestion in its place, Ignore
// drops the word. After the last word the corrected query goes back to the lookup dialog.
#pragma once

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

#include "search/spelling.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace kes::search {

class MSpellingDlg final : public QDialog {
  Q_OBJECT

 public:
  // `report` is what checkQuery gave for `query`.
  MSpellingDlg(const std::string& query, const std::vector<std::string>& report, QWidget* parent = nullptr);

  // The query as corrected so far (the whole correction after the dialog was accepted).
  const std::string& query() const { return session_.query(); }
  QLineEdit& queryEdit() const { return *edit_; }
  QListWidget& suggestionList() const { return *suggestions_; }
  QPushButton& changeButton() const { return *change_; }
  QPushButton& ignoreButton() const { return *ignore_; }

  void changeWord();
  void ignoreWord();

 private:
  void showCurrent();
  void advance();

  SpellCheckSession session_;
  QLineEdit* edit_;
  QListWidget* suggestions_;
  QPushButton* change_;
  QPushButton* ignore_;
};

}  // namespace kes::search
