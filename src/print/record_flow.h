// Print-data reports on pages: the title and footer, the column headers when wanted, and the
// records flowing from page to page. A record whose text does not fit is continued on the
// next page, its cut items marked "(cont.)".
#pragma once

#include <cstddef>
#include <string>

#include "print/page_geometry.h"
#include "print/print_data.h"
#include "print/print_page.h"

namespace kes::print {

class RecordFlow {
 public:
  explicit RecordFlow(CPrintData data) : data_(std::move(data)) {}

  // Prints the next page of the report as page `pageNumber`. Returns false when the page
  // placed nothing of the records (there is no room for them).
  bool printPage(MPage& page, const PageGeometry& geometry, int pageNumber, int copyrightYear);
  bool finished() const { return next_ >= data_.records.size(); }
  // The title the next page shows: " (cont.)" is added once a page has ended inside a record.
  const std::string& title() const { return data_.title; }

 private:
  // The right edge of the box of column `column` in `record`.
  double columnRight(const PageGeometry& geometry, const CPrintRecord* record, size_t column) const;

  CPrintData data_;
  size_t next_ = 0;
  bool continued_ = false;
};

}  // namespace kes::print
