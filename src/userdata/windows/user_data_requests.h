// The requests the bookmark and sticky-note windows send to the lookup window. The lookup
// window keeps one of these and connects it to its own slots once; every open-function of
// user_data_commands.h forwards its window's requests here.
#pragma once

#include <QObject>
#include <QString>

#include "codes/packed_code.h"

namespace kes::userdata {

class UserDataRequests : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 signals:
  // Show this code in the tabular listing (Go to Bookmark, Go to Code).
  void showCodeRequested(const PackedCode& code);
  // Open one note: code text + "^" + identifier + "^" + "1" (global) or "0" (personal).
  void openStickyNoteRequested(const QString& request);
  // Open the Sticky Notes window on this code's notes.
  void stickyNotesWindowRequested(const QString& codeText);
};

}  // namespace kes::userdata
