/*
 * Shows the heading lines of a code's section in a combo box, one styled item per HeadingEntry
 * with the last one selected. The PackedCode overload reads the headings with sectionHeadings and
 * hands them to the vector overload, which rebuilds the model each time.
 */
#include "display/windows/tabular_header.h"

#include <QBrush>
#include <QFont>
#include <QStandardItemModel>

#include "display/tabular_listing.h"
#include "ui/text_codec.h"

namespace kes::display {
namespace {

// Styles by the heading's line number: 1 bold, 2 white on green, 3 red, 4 blue; others plain.
void applyStyle(QStandardItem& item, int style, const QFont& font) {
  // The style number comes from the heading entry; any value other than 1 to 4 leaves the item in
  // the combo's defaults.
  switch (style) {
    case 1: {
      QFont bold = font;
      bold.setBold(true);
      item.setFont(bold);
      item.setForeground(QBrush(Qt::black));
      item.setBackground(QBrush(Qt::white));
      break;
    }
    case 2:
      item.setForeground(QBrush(Qt::white));
      item.setBackground(QBrush(QColor(8, 128, 41)));
      break;
    case 3: item.setForeground(QBrush(QColor(255, 0, 0))); break;
    case 4: item.setForeground(QBrush(QColor(0, 0, 255))); break;
    default: break;
  }
}

}  // namespace

TabularHeader::TabularHeader(QWidget* parent) : QComboBox(parent) {
  setModel(new QStandardItemModel(this));
  // The box sizes to 20 characters rather than to its longest heading, so long headings do not
  // widen the layout.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(20);
}

void TabularHeader::showHeadings(const PackedCode& code) { showHeadings(sectionHeadings(code)); }

void TabularHeader::showHeadings(const std::vector<HeadingEntry>& headings) {
  auto* items = static_cast<QStandardItemModel*>(model());
  // Clearing first makes every call replace the previous headings rather than add to them.
  items->clear();
  for (const HeadingEntry& entry : headings) {
    auto* item = new QStandardItem(ui::fromData(entry.text));
    // The tooltip shows the full text when the narrow box cuts a heading short.
    item->setToolTip(item->text());
    applyStyle(*item, entry.style, font());
    items->appendRow(item);
  }
  // With no headings the index is -1, which leaves nothing selected.
  setCurrentIndex(count() - 1);
}

}  // namespace kes::display
