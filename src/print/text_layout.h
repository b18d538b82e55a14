// Breaking a text into printed lines: line breaks (CR LF, or a lone LF or CR), words wrapped
// at blanks and tabs, tabs expanded to stops eight average characters apart.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "print/print_surface.h"

namespace kes::print {

struct LineSegment {
  double x = 0;  // from the line's start
  std::string text;
};

struct TextLine {
  size_t begin = 0;   // where the line starts in the text; the rest of the text from here on
                      // is what remains when this line is not printed
  double width = 0;   // without trailing blanks
  std::vector<LineSegment> segments;  // runs of text between tabs
};

// The lines of `text` in a box `width` wide, by the attribute bits PA_EXPAND_TABS and
// PA_SINGLE_LINE. A word wider than the box is broken between characters, so no text is lost.
// An empty text gives one empty line.
std::vector<TextLine> layoutText(PrintSurface& surface, const TextStyle& style,
                                 std::string_view text, double width, int attributes);

}  // namespace kes::print
