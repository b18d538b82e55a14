// Reports made of text lines: line 0 is the page title, "0|" + text a heading, other lines
// separate their fields with "|". One of five layouts places them on pages; each page
// removes the lines it finished and rewrites a line it cut, so the next page goes on with it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "print/page_geometry.h"
#include "print/print_page.h"

namespace kes::print {

enum class LineLayout {
  TwoColumn,  // crosscodes, HCPCS section notes
  OneColumn,  // ICD-9-CM instructional notes, annotations, lay descriptions, CMS Pub-100
  Notes,      // CPT notes
  Reference,  // AHA Coding Clinic and CPT Assistant references
  Drg,        // DRG crosscodes
};

class LineReport {
 public:
  LineReport(std::vector<std::string> lines, LineLayout layout)
      : lines_(std::move(lines)), layout_(layout) {}

  // Prints the next page as page `pageNumber`; on the first page line 0 becomes the title.
  // Returns false when the page placed nothing (the first line left is the same).
  bool printPage(MPage& page, const PageGeometry& geometry, int pageNumber, int copyrightYear);
  bool finished() const { return next_ >= lines_.size(); }
  bool empty() const { return lines_.size() <= 1; }
  const std::string& title() const { return title_; }

 private:
  class Page;
  std::vector<std::string> lines_;
  LineLayout layout_;
  size_t next_ = 0;
  bool titleTaken_ = false;
  std::string title_;
};

}  // namespace kes::print
