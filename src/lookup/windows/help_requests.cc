/*
 * Routes a help request: an empty topic opens the contents, one that parses as an integer opens
 * that numbered topic, and any other text opens the page of that name.
 */
#include "lookup/windows/help_requests.h"

#include <QApplication>

#include "help/windows/help_window.h"

namespace kes::lookup {

void showHelpRequest(QWidget* fallback, const QString& topic) {
  QWidget* modal = QApplication::activeModalWidget();
  QWidget* owner = modal ? modal : fallback;
  bool isNumber = false;
  const int number = topic.toInt(&isNumber);
  if (topic.isEmpty()) help::showHelpContents(owner);
  else if (isNumber) help::showHelpTopic(owner, number);
  else help::showHelpPage(owner, topic.toStdString());
}

}  // namespace kes::lookup
