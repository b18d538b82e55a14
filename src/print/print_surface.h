// What the page layout needs from a printer: measuring and drawing single lines of text in
// a font, in inches from the top-left corner of the printable area. The Qt painter is one
// implementation; tests use a fixed-pitch one.
#pragma once

#include <string>
#include <string_view>

namespace kes::print {

struct TextStyle {
  std::string fontName;
  int pointSize = 12;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

class PrintSurface {
 public:
  virtual ~PrintSurface() = default;
  // Height of one line of text (the distance from one line's top to the next).
  virtual double lineHeight(const TextStyle& style) = 0;
  // Width of `text` (Windows-1252, no line breaks) on one line.
  virtual double textWidth(const TextStyle& style, std::string_view text) = 0;
  // The font's average character width; tab stops are eight of them apart.
  virtual double averageCharWidth(const TextStyle& style) = 0;
  // Draws `text` with its top-left corner at (x, y). With `clip`, nothing is drawn left of
  // clipLeft or right of clipRight.
  struct Clip {
    double left, right;
  };
  virtual void drawText(const TextStyle& style, double x, double y, std::string_view text,
                        const Clip* clip) = 0;
  virtual void drawRect(double left, double top, double right, double bottom) = 0;
};

}  // namespace kes::print
