// The colour-code legend of the selected line: one row per colour code of the code (icon and
// meaning). The sticky-note row, the Medicare-policy row and the primary-procedure link of an
// add-on code act on a click; the lookup dialog answers the requests.
#pragma once

#include <QListView>
#include <functional>
#include <vector>

#include "codes/packed_code.h"
#include "display/color_codes.h"

namespace kes::display {

class ColorCodeListModel;

class ColorCodeList final : public QListView {
  Q_OBJECT

 public:
  explicit ColorCodeList(QWidget* parent = nullptr);

  // Shows the legend of a code's line header, the sticky-note row last when it has a note.
  void showColorCodes(const PackedCode& code, const LineHeader& header, bool stickyNote);
  void clearCodes();
  // Tells whether an add-on code has primary procedures (the notes data answers).
  void setPrimaryProcedures(std::function<bool(const PackedCode&)> hasPrimaryProcedures);

  const std::vector<LegendEntry>& entries() const;
  uint32_t codeType() const;
  // The text of a row as shown (with the primary-procedure link when there is one).
  QString rowText(int row) const;
  // What a click or double click on a row does (the requests below).
  void activateRow(int row, bool doubleClick);

 signals:
  void primaryProceduresRequested(const PackedCode& code);
  void policyRequested(const PackedCode& code);
  void stickyNotesOfCodeRequested(const PackedCode& code);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool hasLink(int row) const;

  ColorCodeListModel* model_;
  std::function<bool(const PackedCode&)> hasPrimaryProcedures_;
};

}  // namespace kes::display
