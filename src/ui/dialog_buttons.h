// The OK and Cancel buttons (and Help, where a dialog has help) at the foot of a dialog, with
// their mnemonics.
#pragma once

#include <functional>

class QDialog;
class QDialogButtonBox;

namespace kes::ui {

// OK accepts `dialog`, Cancel rejects it; with `help`, a Help button calls it.
QDialogButtonBox* makeDialogButtons(QDialog* dialog, std::function<void()> help = {});

}  // namespace kes::ui
