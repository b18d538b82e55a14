/*
 * Implements the page layout's drawing surface over a QPainter. The layout works in inches, and
 * each call converts them to device pixels with the logical DPI read once from the device at
 * construction. Fonts are built on demand for each TextStyle and cached together with their
 * metrics, and the most recently used entry is checked first. Measurements divide pixel metrics
 * back into inches, so layout and drawing use the same metrics.
 */
#include "print/windows/mprinter.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <cmath>

#include "ui/text_codec.h"

namespace kes::print {

MPrinter::MPrinter(QPainter& painter, QPaintDevice& device)
    : painter_(painter), device_(device), dpiX_(device.logicalDpiX()), dpiY_(device.logicalDpiY()) {}

MPrinter::FontEntry& MPrinter::entry(const TextStyle& style) {
  // Consecutive calls usually share a style, so the last entry is tried before the linear search.
  if (last_ && last_->style == style) return *last_;
  for (auto& font : fonts_)
    if (font->style == style) return *(last_ = font.get());
  QFont font(QString::fromStdString(style.fontName));
  // Points at the device's vertical resolution, as a printer driver sizes them.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(style.pointSize * dpiY_ / 72.0))));
  font.setBold(style.bold);
  font.setItalic(style.italic);
  font.setUnderline(style.underline);
  font.setStrikeOut(style.strikeOut);
  font.setHintingPreference(QFont::PreferNoHinting);  // widths scale with the size exactly
  fonts_.push_back(std::make_unique<FontEntry>(FontEntry{style, font, QFontMetricsF(font, &device_)}));
  return *(last_ = fonts_.back().get());
}

double MPrinter::lineHeight(const TextStyle& style) { return entry(style).metrics.height() / dpiY_; }

double MPrinter::textWidth(const TextStyle& style, std::string_view text) {
  return entry(style).metrics.horizontalAdvance(ui::fromData(text)) / dpiX_;
}

double MPrinter::averageCharWidth(const TextStyle& style) {
  return entry(style).metrics.averageCharWidth() / dpiX_;
}

void MPrinter::drawText(const TextStyle& style, double x, double y, std::string_view text, const Clip* clip) {
  FontEntry& font = entry(style);
  const QString qtext = ui::fromData(text);
  const double left = x * dpiX_;
  const double width = font.metrics.horizontalAdvance(qtext);
  // Clip only what reaches outside its box: most lines fit and stay simple in the output.
  const bool clipping = clip && (left < clip->left * dpiX_ || left + width > clip->right * dpiX_);
  if (clipping) {
    const double h = font.metrics.height();
    // The clip only limits the sides; vertically it spans one line height above y to two below, so
    // ascent and descent are never cut.
    painter_.setClipRect(QRectF(clip->left * dpiX_, y * dpiY_ - h, (clip->right - clip->left) * dpiX_, 3 * h));
  }
  painter_.setFont(font.font);
  // y is the top of the line, so the baseline sits one ascent below it.
  painter_.drawText(QPointF(left, y * dpiY_ + font.metrics.ascent()), qtext);
  if (clipping) painter_.setClipping(false);
}

void MPrinter::drawRect(double left, double top, double right, double bottom) {
  painter_.save();
  // The pen is one 96th of an inch wide but at least 1 pixel; at 600 dpi that is 6.25 pixels.
  painter_.setPen(QPen(Qt::black, std::max(1.0, dpiX_ / 96.0)));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRect(QRectF(left * dpiX_, top * dpiY_, (right - left) * dpiX_, (bottom - top) * dpiY_));
  painter_.restore();
}

}  // namespace kes::print
