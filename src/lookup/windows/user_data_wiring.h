// Bookmarks and sticky notes in the lookup window: the "Sticky Notes" and "Bookmarks <F10>"
// buttons, "&Add ...", the listing's "View Sticky Notes" and "View Bookmarks" (1174, 1175),
// the legend's sticky-note row (1160), and the requests of the windows they open (show a code
// 1138, open one note 1161, the Sticky Notes window of a code 1163). The listing and the
// legend show the current user's notes; both are shown afresh after each of these windows.
#pragma once

#include <QObject>
#include <QString>

#include "codes/packed_code.h"
#include "userdata/windows/user_data_requests.h"

namespace kes::lookup {

class LookupObjects;
class MBaseDialog;

class UserDataCommands final : public QObject {
  Q_OBJECT

 public:
  UserDataCommands(MBaseDialog& dialog, LookupObjects& objects);

 public slots:
  void openBookmarks();
  // The current code's notes: its note, the Sticky Notes window on its notes, or every note.
  void openStickyNotesOfCode();
  void openStickyNotes(int which);
  void openStickyNote(const QString& request);
  void openStickyNotesWindow(const QString& codeText);
  void addCode();

 private:
  // Shows the current code again, so that the listing and the legend show the notes as
  // they are now.
  void showCurrentAgain();

  MBaseDialog& dialog_;
  LookupObjects& objects_;
  userdata::UserDataRequests relay_;
};

}  // namespace kes::lookup
