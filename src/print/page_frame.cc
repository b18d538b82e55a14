/*
 * Draws the frame shared by every page: the title at the title top, "Page N" at the footer top,
 * and the CPT notice on the line below it. printPageFrame raises the bottom limit past the page
 * height while it draws, then sets it back to the body bottom, so only body text printed
 * afterwards is cut there.
 */
#include "print/page_frame.h"

#include <ctime>

#include "print/print_data.h"

namespace kes::print {

std::string cptNotice(int copyrightYear) {
  return "CPT Only \xA9" + std::to_string(copyrightYear) +
         " American Medical Association.  All Rights Reserved.";
}

int currentNoticeYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900, and one more is taken off so the notice names the year before the
  // current one.
  return local.tm_year + 1900 - 1;
}

void printPageFrame(MPage& page, const PageGeometry& g, std::string_view title, int pageNumber,
                    int copyrightYear) {
  // The frame lies outside the body: nothing of it is cut at the body's bottom.
  page.setBottomLimit(g.height + 1);
  page.setRightLimit(g.right);
  page.printText(g.titleTop, g.left, g.right, kPrintPageTitle, kTitleFontSize, title);
  const double below =
      page.printText(g.footerTop, g.left, g.right, kPrintPageTitle, kTitleFontSize, "Page " + std::to_string(pageNumber));
  page.printText(below, g.left, g.right, kPrintNotice, 9, cptNotice(copyrightYear));
  page.setBottomLimit(g.bodyBottom);
}

}  // namespace kes::print
