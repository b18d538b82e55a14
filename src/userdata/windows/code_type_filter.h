// "View only:" and a check box per code book, as the Bookmarks and Sticky Notes pages show
// them above their lists. All ticked at start.
#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

class QCheckBox;

namespace kes::userdata {

class CodeTypeFilter : public QWidget {
  Q_OBJECT

 public:
  explicit CodeTypeFilter(QWidget* parent = nullptr);

  // Code-type bits (CT_ICD9_VOL12 ... CT_ICD10CM) of the ticked boxes.
  uint32_t mask() const;
  // The box of one code type, for tests and the tab order.
  QCheckBox* box(uint32_t codeType) const;

 signals:
  void maskChanged(uint32_t mask);

 private:
  std::vector<std::pair<uint32_t, QCheckBox*>> boxes_;
};

}  // namespace kes::userdata
