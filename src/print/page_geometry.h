// Where the title, body and footer of a printed page go, in inches from the top-left corner
// of the printer's printable area. Computed once per print job.
#pragma once

namespace kes::print {

// Page-setup margins are kept in thousandths of an inch, measured from the paper's edge.
struct Margins {
  int left = 500, top = 500, right = 500, bottom = 500;
  friend bool operator==(const Margins&, const Margins&) = default;
};

// The printer's page: the printable area and how far each of its edges lies inside the paper.
struct PrintableArea {
  double width = 0, height = 0;
  double borderLeft = 0, borderTop = 0, borderRight = 0, borderBottom = 0;
};

inline constexpr int kTitleFontSize = 12;

struct PageGeometry {
  double width = 0, height = 0;  // W, H
  double left = 0, right = 0;    // body edges L, R
  double titleHeight = 0;        // T: one line of the title font
  double titleTop = 0;
  double bodyTop = 0, bodyBottom = 0;
  double footerTop = 0;

  double centre() const { return left + (right - left) / 2; }
  static PageGeometry compute(const PrintableArea& area, const Margins& margins);
};

}  // namespace kes::print
