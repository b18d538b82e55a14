// The Sticky Notes window: the personal notes and, in a network installation, a read-only page
// of the global ones. OK applies the deletions (the notes themselves stay in their file).
#pragma once

#include <QDialog>
#include <vector>

#include "userdata/sticky_note_page.h"

class QTabWidget;

namespace kes::userdata {

class StickyNotePageWidget;

class StickyNotesWindow : public QDialog {
  Q_OBJECT

 public:
  // `page`: 0 personal, 1 global; `current`: the code text whose note is selected, or
  // "SHOW ALL".
  StickyNotesWindow(StickyNotePair& notes, bool network, int page, const std::string& current,
                    QWidget* parent = nullptr);

  QTabWidget& tabs() { return *tabs_; }
  StickyNotePageWidget& page(int index) { return *pages_.at(static_cast<size_t>(index)); }
  int pageCount() const { return static_cast<int>(pages_.size()); }

  // Stays open when the deletions could not be saved (the message has told why).
  void accept() override;
  void reject() override;

 signals:
  // Go to Code (the window has closed with OK).
  void showCodeRequested(const PackedCode& code);
  // View Note (the window has closed with Cancel): code text "^" identifier "^" 1 or 0.
  void openStickyNoteRequested(const QString& request);

 private:
  StickyNoteSheet sheet_;
  QTabWidget* tabs_;
  std::vector<StickyNotePageWidget*> pages_;
};

}  // namespace kes::userdata
