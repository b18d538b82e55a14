/*
 * Implements the message sink with modal QMessageBox dialogs. It maps the engine's icon and button
 * enums onto Qt's and maps the clicked button back to an Answer. Each instance installs itself
 * globally on construction and puts the previous sink back on destruction, so sinks must be
 * destroyed in reverse order of creation. Quit requests are only stored for the application to
 * read.
 */
#include "ui/qt_message_sink.h"

#include <QMessageBox>

#include "ui/text_codec.h"

namespace kes::ui {
namespace {

QMessageBox::Icon boxIcon(Icon icon) {
  switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore:
      return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

Answer answerOf(int button) {
  switch (button) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Ignore: return Answer::Ignore;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Any other result, such as a button not in the mapping, is reported as Cancel.
    default: return Answer::Cancel;
  }
}

}  // namespace

// previous_ is declared after owner_, so setMessageSink runs during initialisation and its result
// is saved for the destructor.
QtMessageSink::QtMessageSink(QWidget* owner) : owner_(owner), previous_(setMessageSink(this)) {}

QtMessageSink::~QtMessageSink() { setMessageSink(previous_); }

Answer QtMessageSink::show(std::string_view text, std::string_view caption, Buttons buttons,
                           Icon icon) {
  // If the owner window has been deleted, the QPointer yields null and the box has no parent.
  QMessageBox box(boxIcon(icon), fromData(caption), fromData(text), boxButtons(buttons),
                  owner_.data());
  box.setAccessibleName(box.windowTitle());
  return answerOf(box.exec());
}

void QtMessageSink::requestQuit(int exitCode) {
  quitRequested_ = true;
  quitExitCode_ = exitCode;
}

}  // namespace kes::ui
