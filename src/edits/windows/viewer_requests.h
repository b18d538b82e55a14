// What a viewer asks of the lookup window, for the open functions of the toolbar: each request
// is optional.
#pragma once

#include <QString>
#include <functional>

namespace kes::edits::ui {

class ViewerSheet;

struct ViewerRequests {
  std::function<void(const QString& codeText)> showCodeText;
  std::function<void(const QString& topic)> help;
};

// Connects the sheet's request signals to the handlers that are set.
void connectRequests(ViewerSheet& sheet, const ViewerRequests& requests);

}  // namespace kes::edits::ui
