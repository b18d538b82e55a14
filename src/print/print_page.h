// One page being printed: text is printed in boxes from a top position down to the page's
// bottom limit, wrapping at blanks, and what does not fit is kept as the page's overflow.
#pragma once

#include <string>
#include <string_view>

#include "print/print_surface.h"

namespace kes::print {

// The text as it is printed: every "%" reads " percent ".
std::string printableText(std::string_view text);

class MPage {
 public:
  MPage(PrintSurface& surface, double rightLimit, double bottomLimit,
            std::string fontName = "Times New Roman", int fontSize = 12);

  // Prints `text` (Windows-1252) in the box between `left` and `right` from `top` down, with
  // the attribute bits of CPrintItem; `fontSize` -1 means the page's size. A line is printed
  // when its top lies above the bottom limit, so the last one may reach below it. Returns
  // the position just below the printed lines (`top` when none was printed).
  double printText(double top, double left, double right, int attributes, int fontSize,
                   std::string_view text);
  // The same box, reaching to the page's right limit.
  double printText(double top, double left, int attributes, int fontSize, std::string_view text) {
    return printText(top, left, rightLimit_, attributes, fontSize, text);
  }

  // About the last printed text: whether part of it did not fit (it was cut), whether any of
  // it was printed, and the part that did not fit (empty unless cut).
  bool cut() const { return cut_; }
  bool printedAny() const { return printedAny_; }
  const std::string& overflow() const { return overflow_; }

  // Each setter returns the previous value.
  std::string setFontName(std::string name);
  int setFontSize(int points);
  double setRightLimit(double right);
  double setBottomLimit(double bottom);
  double rightLimit() const { return rightLimit_; }
  double bottomLimit() const { return bottomLimit_; }
  const std::string& fontName() const { return fontName_; }
  int fontSize() const { return fontSize_; }
  // Adds (factor - 1) line heights below every printed text.
  void setLineSpacing(double factor) { lineSpacing_ = factor; }
  // The height of one line in the page's font at `fontSize` (-1: the page's size), plain.
  double lineHeight(int fontSize = -1);

  PrintSurface& surface() { return surface_; }

 private:
  TextStyle styleFor(int attributes, int fontSize) const;

  PrintSurface& surface_;
  double rightLimit_;
  double bottomLimit_;
  std::string fontName_;
  int fontSize_;
  double lineSpacing_ = 1.0;
  bool cut_ = false;
  bool printedAny_ = false;
  std::string overflow_;
};

}  // namespace kes::print
