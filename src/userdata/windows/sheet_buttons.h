// The OK, Cancel and Help buttons at the foot of the Bookmarks and Sticky Notes windows.
#pragma once

#include <QDialogButtonBox>

class QDialog;

namespace kes::userdata {

// OK accepts `dialog`, Cancel rejects it, Help opens help topic `helpTopic`.
QDialogButtonBox* makeSheetButtons(QDialog* dialog, int helpTopic);

}  // namespace kes::userdata
