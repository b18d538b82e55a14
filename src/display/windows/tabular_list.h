// The tabular listing window of the lookup dialog: the rows of a code's section, variable row
// heights, a code-reference pick by double click, Ctrl+C, and the context menu that opens the
// deleted codes and the colour-code lists. It tells the lookup dialog about the line the user
// selects and the codes the user picks; the dialog decides what follows.
#pragma once

#include <QListView>
#include <QString>

#include "codes/packed_code.h"
#include "display/color_code_lists.h"
#include "display/windows/tabular_list_model.h"

namespace kes::display {

class TabularListDelegate;

class MTabularList final : public QListView {
  Q_OBJECT

 public:
  explicit MTabularList(QWidget* parent = nullptr);

  // Fills the list for a code text and selects its row; returns the number of rows shown.
  int showCode(const std::string& codeText);
  bool showNext();
  bool showPrevious();
  void clearList();

  // The code of a row; the selected row when `row` is -1 (invalid when none is selected).
  PackedCode codeAtLine(int row = -1) const;
  int selectedRow() const;
  void selectRow(int row);
  const TabularListing& listing() const { return model_->listing(); }
  TabularListModel& model() const { return *model_; }
  // The selected row's line header (zeros when none).
  LineHeader selectedHeader() const;

  // Copies the selected row under the copy preferences (Ctrl+C).
  void copySelection();
  // Double click at a point of the viewport: the code reference picked there, or empty.
  QString referenceAt(const QPoint& viewportPos) const;

 signals:
  // The user moved to a row (mouse release, or the release of a cursor key).
  void lineSelected(int row);
  // A code reference was double-clicked ("V00.01#" for an ICD-10-CM V code).
  void codeReferencePicked(const QString& codeText);
  // A code picked in the deleted codes or a colour-code list opened from the menu.
  void showCodeTextRequested(const QString& codeText);
  void viewStickyNotesRequested(int which);
  void viewBookmarksRequested(int which);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void relayout();
  void openDeletedCodes();
  void openColorCodeLists(ColorBook book);

  TabularListModel* model_;
  TabularListDelegate* delegate_;
};

}  // namespace kes::display
