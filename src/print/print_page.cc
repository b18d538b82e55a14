/*
 * Wraps each text into lines with the text layout, then aligns and draws them from a top position
 * down to the bottom limit, keeping the rest as overflow. The cut, printed and overflow state
 * describes only the latest printText call. The setters change the font and limits between calls.
 */
#include "print/print_page.h"

#include <algorithm>
#include <utility>

#include "print/print_data.h"
#include "print/text_layout.h"

namespace kes::print {

std::string printableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Each per cent sign grows to nine characters, so "50%" becomes "50 percent ".
    if (c == '%')
      out += " percent ";
    else
      out += c;
  }
  return out;
}

MPage::MPage(PrintSurface& surface, double rightLimit, double bottomLimit,
                     std::string fontName, int fontSize)
    : surface_(surface), rightLimit_(rightLimit), bottomLimit_(bottomLimit),
      fontName_(std::move(fontName)), fontSize_(fontSize) {}

TextStyle MPage::styleFor(int attributes, int fontSize) const {
  TextStyle style;
  style.fontName = fontName_;
  style.pointSize = fontSize < 0 ? fontSize_ : fontSize;
  style.bold = (attributes & PA_BOLD) != 0;
  style.italic = (attributes & PA_ITALIC) != 0;
  style.underline = (attributes & PA_UNDERLINE) != 0;
  style.strikeOut = (attributes & PA_STRIKEOUT) != 0;
  return style;
}

double MPage::lineHeight(int fontSize) { return surface_.lineHeight(styleFor(0, fontSize)); }

double MPage::printText(double top, double left, double right, int attributes, int fontSize,
                            std::string_view rawText) {
  const std::string text = printableText(rawText);
  const TextStyle style = styleFor(attributes, fontSize);
  const double height = surface_.lineHeight(style);
  const std::vector<TextLine> lines = layoutText(surface_, style, text, right - left, attributes);

  cut_ = false;
  printedAny_ = false;
  overflow_.clear();
  const PrintSurface::Clip clip{left, right};
  const bool clipped = (attributes & PA_NO_CLIP) == 0;
  double y = top;
  for (size_t i = 0; i < lines.size(); ++i) {
    // An empty text is never cut. The overflow is taken from the printable text at the start of
    // the first unprinted line, so any percent expansion stays expanded in it.
    if (y >= bottomLimit_ && !text.empty()) {
      cut_ = true;
      overflow_ = text.substr(lines[i].begin);
      break;
    }
    const TextLine& line = lines[i];
    double x = left;
    // Centring is tested first, so it wins when both bits are set; a 0.2-inch line in a box from 0
    // to 1 starts at 0.4.
    if (attributes & PA_CENTER)
      x = left + (right - left - line.width) / 2;
    else if (attributes & PA_RIGHT)
      x = right - line.width;
    for (const LineSegment& segment : line.segments)
      surface_.drawText(style, x + segment.x, y, segment.text, clipped ? &clip : nullptr);
    y += height;
    printedAny_ = true;
  }
  // With nothing printed, no border is drawn and no spacing is added.
  if (!printedAny_) return top;
  if (attributes & PA_BORDER) surface_.drawRect(left, top, right, y);
  // With spacing 1.5 and a 0.2083-inch line, 0.104 inch is added below the text.
  return y + (lineSpacing_ - 1) * height;
}

std::string MPage::setFontName(std::string name) { return std::exchange(fontName_, std::move(name)); }
int MPage::setFontSize(int points) { return std::exchange(fontSize_, points); }
double MPage::setRightLimit(double right) { return std::exchange(rightLimit_, right); }
double MPage::setBottomLimit(double bottom) { return std::exchange(bottomLimit_, bottom); }

}  // namespace kes::print
