// The help that the lookup window and the windows it opens ask for. A window names a topic
// number, a page name of the topic table, or nothing for the contents.
#pragma once

#include <QString>

class QWidget;

namespace kes::lookup {

// Opens the help window over the window that asked: the modal window in front when there is
// one (a help window under a modal window could not be used), else `fallback`.
void showHelpRequest(QWidget* fallback, const QString& topic);

}  // namespace kes::lookup
