// What the lookup window's bookmark and sticky-note commands open: one call per button or
// request. Requests the windows send back (show a code, open a note, open the Sticky Notes
// window) go to `requests` when it is given.
#pragma once

#include <QString>

#include "codes/packed_code.h"
#include "userdata/bookmark_store.h"
#include "userdata/sticky_note_pair.h"

class QWidget;

namespace kes::userdata {

class UserDataRequests;

// The Bookmarks window (button "Bookmarks <F10>", Alt+F10, request 1175). True when it closed
// with OK (the personal bookmarks were then saved).
bool openBookmarks(QWidget* parent, MBookMark& bookmarks, bool network, const PackedCode& current,
                   UserDataRequests* requests);

// "&Add ...": the Add Code dialog for the selected line; then the bookmark edit dialog and a new
// personal sticky note as ticked. The personal bookmarks are written when the lookup window
// saves its store.
void addCode(QWidget* parent, MBookMark& bookmarks, StickyNotePair& notes, const PackedCode& code,
             const QString& lineText, UserDataRequests* requests);

// The sticky-note button ("Sticky Notes") and request 1160: what the code's notes call for
// (StickyNotePair::whichNotes).
void openStickyNotesOfCode(QWidget* parent, StickyNotePair& notes, bool network,
                           const PackedCode& code, UserDataRequests* requests);
// Request 1174 and the answer of whichNotes: 0 or 1 the Sticky Notes window on the first or
// other store's page, 2 or 3 the code's note in that store, 4 every note.
void openStickyNotes(QWidget* parent, StickyNotePair& notes, bool network, const PackedCode& code,
                     int which, UserDataRequests* requests);
// Request 1163: the Sticky Notes window with the code's note selected (page 0 personal,
// 1 global).
bool openStickyNotesWindow(QWidget* parent, StickyNotePair& notes, bool network, int page,
                           const QString& codeText, UserDataRequests* requests);
// Request 1161: one note, "code^identifier^1" (global) or "code^identifier^0" (personal).
// False when the request is malformed or names no note.
bool openStickyNote(QWidget* parent, StickyNotePair& notes, const QString& request,
                    UserDataRequests* requests);
// A new personal note for the code (the Add Code dialog's "Sticky Notes").
bool openNewStickyNote(QWidget* parent, StickyNotePair& notes, const PackedCode& code,
                       UserDataRequests* requests);

}  // namespace kes::userdata
