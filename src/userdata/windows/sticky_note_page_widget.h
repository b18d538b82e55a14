// One page of the Sticky Notes window: the code-type filter, the notes and their buttons.
#pragma once

#include <QWidget>

#include "userdata/sticky_note_page.h"

class QPushButton;
class QTreeView;

namespace kes::userdata {

class CodeTypeFilter;
class StickyNoteRowsModel;

class StickyNotePageWidget : public QWidget {
  Q_OBJECT

 public:
  explicit StickyNotePageWidget(StickyNotePage& page, QWidget* parent = nullptr);

  StickyNotePage& page() { return page_; }
  QTreeView& list() { return *list_; }
  CodeTypeFilter& filter() { return *filter_; }
  QPushButton& goToButton() { return *goTo_; }
  QPushButton& deleteButton() { return *delete_; }
  QPushButton& viewNoteButton() { return *viewNote_; }

  void remove();
  void goTo();
  void viewNote();

 signals:
  void goToRequested(const PackedCode& code);
  void viewNoteRequested(const QString& request);
  void helpRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showSelection();
  void updateButtons();
  void showMenu(const QPoint& at);

  StickyNotePage& page_;
  StickyNoteRowsModel* model_;
  CodeTypeFilter* filter_;
  QTreeView* list_;
  QPushButton* goTo_;
  QPushButton* delete_;
  QPushButton* viewNote_;
};

}  // namespace kes::userdata
