// The notes sheet of a code: instructional, section, category and chapter notes, instructions,
// publication references, primary procedures of an add-on code and E/M examples.
#pragma once

#include "codes/packed_code.h"
#include "edits/code_notes.h"
#include "edits/windows/viewer_requests.h"
#include "edits/windows/viewer_sheet.h"

class QListView;

namespace kes::edits::ui {

class NotesSheet : public ViewerSheet {
  Q_OBJECT

 public:
  // `primaryPage` opens the sheet on its primary-procedure page.
  NotesSheet(CodeNotes& notes, const PackedCode& code, bool primaryPage, QWidget* parent = nullptr);

  bool hasPages() const { return !content_.pages.empty(); }
  QListView* primaryList() const { return primaryList_; }
  // The chosen primary procedure (empty when none), as the lookup window reads it.
  const QString& chosenCode() const { return chosen_; }

 protected:
  void rememberState() override;

 private:
  void pageActivated(int index);

  NotesSheetContent content_;
  QListView* primaryList_ = nullptr;
  QString selected_, chosen_;
};

// The Notes command (and the request for the primary procedures of an add-on code): runs the
// sheet when the code has something to show. 1 when it ended with a chosen primary procedure,
// which has then been handed to `requests.showCodeText`; else 0.
int openNotesSheet(QWidget* parent, CodeNotes& notes, const PackedCode& code, bool primaryPage,
                   const ViewerRequests& requests);

}  // namespace kes::edits::ui
