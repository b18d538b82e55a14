// The drop-down above the tabular listing: the heading lines of the shown code's section
// (chapter, section, block ...), the last one selected, each level in its own style.
#pragma once

#include <QComboBox>

#include <vector>

#include "codes/packed_code.h"
#include "display/tabular_listing.h"

namespace kes::display {

class TabularHeader final : public QComboBox {
  Q_OBJECT

 public:
  explicit TabularHeader(QWidget* parent = nullptr);
  // Fills the drop-down with the headings of `code`'s section and selects the last.
  void showHeadings(const PackedCode& code);
  // The same from headings already read (the listing reads them with its lines).
  void showHeadings(const std::vector<HeadingEntry>& headings);
};

}  // namespace kes::display
