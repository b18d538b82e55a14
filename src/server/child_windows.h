// The windows a lookup window opened over itself: its questions, viewers and menus.
#pragma once

class QWidget;

namespace kes::server {

// Closes every visible window that `window` owns (dialogs as if cancelled, so that their
// event loops end and the code that opened them carries on); true when there was one. A
// window that must end while one of them is open (its caller left, or nobody is there to
// answer) closes them first.
bool closeChildWindows(QWidget& window);

}  // namespace kes::server
