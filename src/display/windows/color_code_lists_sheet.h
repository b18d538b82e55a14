// The "... Color Codes" sheets: for one code book, a page per colour code (new, revised,
// add-on, age, sex, coverage ...) listing every code that has it, with a find box. A picked
// code goes to the lookup dialog, which shows it.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "display/color_code_lists.h"

class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace kes::display {

class ColorCodeListPage;

class ColorCodeListsSheet final : public QDialog {
  Q_OBJECT

 public:
  // The sheet of `book` read from the data folder; null (after the book's "There were no
  // codes with ..." message) when no list has a code.
  static ColorCodeListsSheet* create(ColorBook book, QWidget* parent);
  ColorCodeListsSheet(ColorBook book, std::vector<ColorList> lists, QWidget* parent = nullptr);

  QTabWidget& tabs() const { return *tabs_; }
  ColorCodeListPage* page(int index) const;
  QPushButton& selectButton() const { return *select_; }
  const QString& pickedCode() const { return picked_; }

 signals:
  void showCodeTextRequested(const QString& codeText);

 public slots:
  void done(int result) override;

 private:
  void pick(const QString& code);
  void sendPicked();

  ColorBook book_;
  std::vector<ColorList> lists_;
  QTabWidget* tabs_;
  QPushButton* select_;
  QString picked_;
};

// One page: a find box and the list of one colour code.
class ColorCodeListPage final : public QWidget {
  Q_OBJECT

 public:
  ColorCodeListPage(const ColorList& list, int findLength, QWidget* parent = nullptr);
  // Selects the first row whose code begins with `text`; false when none does.
  bool find(const QString& text);
  QString selectedCode() const;
  int rowCount() const;
  QString rowText(int row) const;

 signals:
  void codeSelected(const QString& code);
  void codeActivated(const QString& code);

 private:
  QLineEdit* find_;
  QTreeWidget* rows_;
};

}  // namespace kes::display
