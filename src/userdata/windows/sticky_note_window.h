// The note dialog: one sticky note with its name, text and the codes it is assigned to.
// Editable for personal notes; global notes are shown read-only.
#pragma once

#include <QDialog>

#include "userdata/sticky_note_dialog.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace kes::userdata {

class StickyNoteWindow : public QDialog {
  Q_OBJECT

 public:
  // Reloads `store` from its files. `code` is a map key ("#" marks an ICD-10-CM V code);
  // `identifier` "NONE" takes the code's first note; `newNote` starts a new note for `code`.
  StickyNoteWindow(StickyNoteStore& store, const std::string& code,
                   const std::string& identifier, bool newNote, QWidget* parent = nullptr);

  // False when the store has no such note: the dialog has nothing to show.
  bool found() const { return note_.found(); }

  QLineEdit& name() { return *name_; }
  QPlainTextEdit& text() { return *text_; }
  QPlainTextEdit& enterCodes() { return *enterCodes_; }
  QPushButton& assignButton() { return *assign_; }
  QPushButton& unassignButton() { return *unassign_; }
  QPushButton& stickyNotesButton() { return *stickyNotes_; }
  QTreeWidget& assigned() { return *assigned_; }

  // OK saves the note; when the save fails the dialog stays open with everything typed.
  void accept() override;

 signals:
  // The Sticky Notes button: the note was saved and the window closed; open the Sticky
  // Notes window for this code.
  void stickyNotesWindowRequested(const QString& codeText);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void assignCodes();
  void unassignCodes();
  void openStickyNotes();
  void fillAssigned();
  void takeTypedFields();

  StickyNoteDialog note_;
  QLineEdit* name_;
  QPlainTextEdit* text_;
  QPlainTextEdit* enterCodes_;
  QPushButton* assign_;
  QPushButton* unassign_;
  QPushButton* stickyNotes_;
  QTreeWidget* assigned_;
};

}  // namespace kes::userdata
