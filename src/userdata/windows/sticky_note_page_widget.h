// One page of the Sticky Notes window: the code-type filter, the notes and their buttons.
#pragma once

#include "userdata/sticky_note_page.h"
#include "userdata/windows/list_page.h"

namespace kes::userdata {

class StickyNoteRowsModel;

class StickyNotePageWidget : public ListPage {
  Q_OBJECT

 public:
  explicit StickyNotePageWidget(StickyNotePage& page, QWidget* parent = nullptr);

  StickyNotePage& page() { return page_; }
  QPushButton& goToButton() { return button(0); }
  QPushButton& deleteButton() { return button(1); }
  QPushButton& viewNoteButton() { return button(2); }

  void remove();
  void goTo();
  void viewNote();

 signals:
  void goToRequested(const PackedCode& code);
  void viewNoteRequested(const QString& request);
  void helpRequested();

 protected:
  void rowChanged(std::optional<size_t> row) override;
  void filterChanged(uint32_t mask) override;
  void activated() override { goTo(); }
  void deleteKey() override { remove(); }  // does nothing on the read-only page
  void showMenu(const QPoint& at) override;

 private:
  void showSelection();
  void updateButtons();

  StickyNotePage& page_;
  StickyNoteRowsModel* model_;
};

}  // namespace kes::userdata
