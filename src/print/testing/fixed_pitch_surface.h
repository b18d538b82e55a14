// A print surface for tests and benchmarks: every character is 0.1 inch wide at 12 points
// (scaled with the size), a line is size / 72 * 1.25 inch high, and drawn texts are recorded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "print/print_surface.h"

namespace kes::print::testing {

struct DrawnText {
  double x, y;
  std::string text;
  TextStyle style;
};

class FixedPitchSurface final : public PrintSurface {
 public:
  double lineHeight(const TextStyle& style) override { return style.pointSize / 72.0 * 1.25; }
  double textWidth(const TextStyle& style, std::string_view text) override {
    return static_cast<double>(text.size()) * charWidth(style);
  }
  double averageCharWidth(const TextStyle& style) override { return charWidth(style); }
  void drawText(const TextStyle& style, double x, double y, std::string_view text, const Clip*) override {
    drawn.push_back({x, y, std::string(text), style});
  }
  void drawRect(double, double, double, double) override { ++rects; }

  // The texts drawn at (about) height y, left to right, joined by "|".
  std::string row(double y) const;
  // Every drawn text in drawing order, joined by "\n".
  std::string all() const;

  std::vector<DrawnText> drawn;
  int rects = 0;

 private:
  static double charWidth(const TextStyle& style) { return style.pointSize / 120.0; }
};

}  // namespace kes::print::testing
