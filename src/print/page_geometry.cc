/*
 * Turns the printable area and page-setup margins into the inch positions of the title, body and
 * footer. Each edge is clamped so that right ≥ left and bodyBottom ≥ bodyTop, even with margins
 * larger than the area.
 */
#include "print/page_geometry.h"

#include <algorithm>

namespace kes::print {

PageGeometry PageGeometry::compute(const PrintableArea& area, const Margins& margins) {
  // A margin counts from the edge of the printable area: the unprintable border is part of it.
  auto inside = [](int thousandths, double border) { return std::max(0.0, thousandths / 1000.0 - border); };
  const double marginLeft = inside(margins.left, area.borderLeft);
  const double marginTop = inside(margins.top, area.borderTop);
  const double marginRight = inside(margins.right, area.borderRight);
  const double marginBottom = inside(margins.bottom, area.borderBottom);

  PageGeometry g;
  g.width = area.width;
  g.height = area.height;
  g.left = std::min(marginLeft, g.width);
  g.right = std::max(g.width - marginRight, g.left);
  g.titleHeight = kTitleFontSize / 72.0 * 1.25;
  g.titleTop = 0.5 - g.titleHeight / 2;
  g.bodyTop = std::max(marginTop, g.titleTop + g.titleHeight + 0.25);
  g.footerTop = g.height - 3 * g.titleHeight;
  // For an 8.5 by 3 inch area with 0.5-inch margins, bodyBottom is min(2.5, 2.375 - 0.25) = 2.125.
  g.bodyBottom = std::max(std::min(g.height - marginBottom, g.footerTop - 0.25), g.bodyTop);
  return g;
}

}  // namespace kes::print
