// A tabbed viewer: pages above a row of buttons (by default "&Select", "&Cancel", "&Help"),
// modal over the lookup window. The viewers derive from it.
#pragma once

#include <QDialog>
#include <QString>

class QHBoxLayout;
class QListView;
class QPushButton;
class QTabWidget;

namespace kes::edits::ui {

class ViewerSheet : public QDialog {
  Q_OBJECT

 public:
  explicit ViewerSheet(QWidget* parent = nullptr);

  QTabWidget* tabs() const { return tabs_; }
  QPushButton* selectButton() const { return select_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* helpButton() const { return help_; }
  // Adds a page; its accessible name is its caption without the mnemonic mark.
  int addPage(QWidget* page, const QString& caption);

 signals:
  // The lookup window shows this code (a code given as text).
  void showCodeTextRequested(const QString& codeText);
  // Opens the help at a topic number or page name; empty for the contents.
  void helpRequested(const QString& topic);

 protected:
  // The help topic of the Help button.
  void setHelpTopic(const QString& topic) { helpTopic_ = topic; }
  // Called before any button's command runs and when the sheet is closed.
  virtual void rememberState() {}
  // A list of code lines: its selected line's code goes to `*selected` and enables Select; a
  // double click asks for its code at once (the sheet stays open).
  void connectCodeList(QListView* list, QString* selected);
  // Orders the buttons Cancel, Select, Help.
  void putCancelFirst();
  // The first showing widens the sheet so that every page's tab is in view.
  void showEvent(QShowEvent* event) override;

 private:
  QTabWidget* tabs_;
  QHBoxLayout* buttonRow_;
  QPushButton* select_;
  QPushButton* cancel_;
  QPushButton* help_;
  QString helpTopic_;
  bool shown_ = false;
};

}  // namespace kes::edits::ui
