#include "print/record_flow.h"

#include <algorithm>
#include <vector>

#include "print/page_frame.h"

namespace kes::print {

double RecordFlow::columnRight(const PageGeometry& g, const CPrintRecord* record, size_t column) const {
  const CPrintColumn& own = data_.columns[column];
  if (own.width > 0) return g.left + own.position + own.width;
  // A column without a width of its own reaches the body's right edge, but stops short of
  // the nearest column to its right that has text in this record, so columns never overlap.
  double right = g.right;
  for (size_t other = 0; other < data_.columns.size(); ++other) {
    const CPrintColumn& next = data_.columns[other];
    if (other == column || next.position <= own.position) continue;
    const bool hasText = record == nullptr ||
                         (other < record->items.size() && !record->items[other].text.empty());
    if (hasText) right = std::min(right, g.left + next.position);
  }
  return right;
}

bool RecordFlow::printPage(MPage& page, const PageGeometry& g, int pageNumber, int copyrightYear) {
  page.setFontName(data_.fontName);
  page.setFontSize(data_.fontSize);
  printPageFrame(page, g, data_.title, pageNumber, copyrightYear);

  double y = g.bodyTop;
  if (data_.printColumnHeaders) {
    for (size_t c = 0; c < data_.columns.size(); ++c) {
      const double left = g.left + data_.columns[c].position;
      y = std::max(y, page.printText(g.bodyTop, left, columnRight(g, nullptr, c), kPrintItemHeading, -1,
                                     data_.columns[c].title));
    }
  }

  bool placed = false;
  while (next_ < data_.records.size()) {
    CPrintRecord& record = data_.records[next_];
    const double top = y;
    double bottom = top;
    bool anyCut = false;
    bool begun = false;  // some text of the record is on this page
    const size_t items = std::min(record.items.size(), data_.columns.size());
    std::vector<double> rights(items);
    for (size_t i = 0; i < items; ++i) rights[i] = columnRight(g, &record, i);
    for (size_t i = 0; i < items; ++i) {
      CPrintItem& item = record.items[i];
      const CPrintColumn& column = data_.columns[i];
      const double left = g.left + column.position + item.indent * 0.25;
      const double right = rights[i];
      std::string reportFont;
      if (!item.fontName.empty()) reportFont = page.setFontName(item.fontName);
      bottom = std::max(bottom, page.printText(top, left, right, item.attributes, item.fontSize, item.text));
      if (!item.fontName.empty()) page.setFontName(reportFont);
      if (page.printedAny() && !item.text.empty()) begun = true;
      if (!page.cut()) {
        item.text.clear();
      } else {
        anyCut = true;
        if (page.printedAny()) item.text = "(cont.) " + page.overflow();
      }
    }
    y = bottom;
    placed = placed || begun;
    if (anyCut) {
      // A record with nothing printed moves whole to the next page; one that was begun
      // continues there, and the title says so from then on.
      if (begun && !continued_) {
        data_.title += " (cont.)";
        continued_ = true;
      }
      break;
    }
    ++next_;
    placed = true;
  }
  return placed;
}

}  // namespace kes::print
