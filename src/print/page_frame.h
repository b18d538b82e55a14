// The frame of every printed page: the report title at the top, the page number and the CPT
// notice at the bottom.
#pragma once

#include <string>
#include <string_view>

#include "print/page_geometry.h"
#include "print/print_page.h"

namespace kes::print {

// "CPT Only (c) YEAR American Medical Association.  All Rights Reserved." (Windows-1252 (c)).
std::string cptNotice(int copyrightYear);
// The year the notice names: the year before the current one.
int currentNoticeYear();

// Prints the title (bold, centred between the body edges) and the footer of page
// `pageNumber`, then sets the page's right limit to R and its bottom limit to the body bottom.
void printPageFrame(MPage& page, const PageGeometry& geometry, std::string_view title,
                    int pageNumber, int copyrightYear);

}  // namespace kes::print
