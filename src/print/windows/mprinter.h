// Text drawing on a Qt paint device (a printer, a PDF file or an image) for the page layout:
// fonts are built from name and point size at the device's resolution, positions are inches
// from the printable area's top-left corner.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <memory>
#include <string_view>
#include <vector>

#include "print/print_surface.h"

class QPainter;
class QPaintDevice;

namespace kes::print {

class MPrinter final : public PrintSurface {
 public:
  // `painter` is active on `device`; its origin is the printable area's top-left corner.
  MPrinter(QPainter& painter, QPaintDevice& device);

  double lineHeight(const TextStyle& style) override;
  double textWidth(const TextStyle& style, std::string_view text) override;
  double averageCharWidth(const TextStyle& style) override;
  void drawText(const TextStyle& style, double x, double y, std::string_view text, const Clip* clip) override;
  void drawRect(double left, double top, double right, double bottom) override;

  // The font a style prints with (for checking what fontconfig resolved).
  QFont fontFor(const TextStyle& style) { return entry(style).font; }

 private:
  struct FontEntry {
    TextStyle style;
    QFont font;
    QFontMetricsF metrics;
  };
  FontEntry& entry(const TextStyle& style);

  QPainter& painter_;
  QPaintDevice& device_;
  double dpiX_, dpiY_;
  std::vector<std::unique_ptr<FontEntry>> fonts_;
  FontEntry* last_ = nullptr;
};

}  // namespace kes::print
