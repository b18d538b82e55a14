// The help window: the contents and a word search beside the page being read. One window
// serves the whole program; every Help button and F1 open it at a topic.
#pragma once

#include <QUrl>
#include <QWidget>
#include <string_view>

#include "help/help_topics.h"

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QPushButton;

namespace kes::help {

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(HelpBook book, QWidget* parent = nullptr);

  // Each shows the contents page when it does not know the topic; false then.
  bool showTopic(int topic);
  bool showNamed(std::string_view name);
  void showContents();
  void showTarget(const HelpTarget& target);

  QUrl source() const;
  QTextBrowser& browser() { return *browser_; }
  const HelpBook& book() const { return book_; }
  // Runs the word search of the Search tab (as pressing Enter there does).
  void search(const QString& query);
  QListWidget& searchResults() { return *results_; }

 private:
  void buildContents();
  void showFound(QListWidgetItem* item);
  void syncContents(const QUrl& source);

  HelpBook book_;
  QTabWidget* tabs_;
  QTreeWidget* contents_;
  QLineEdit* query_;
  QListWidget* results_;
  QTextBrowser* browser_;
  QPushButton* back_;
  QPushButton* forward_;
};

// The program's help window over `parent`'s window, created on first use from the program
// directory's help folder.
HelpWindow& helpWindow(QWidget* parent);
// The Help buttons: the topic numbers and page names of the windows.
void showHelpTopic(QWidget* parent, int topic);
void showHelpPage(QWidget* parent, std::string_view name);
void showHelpContents(QWidget* parent);
// F1 anywhere in `window` opens the help contents.
void installHelpKey(QWidget& window);

}  // namespace kes::help
