/*
 * Wraps a drawing function in a QIconEngine so that each pixmap is drawn at its requested device
 * size rather than scaled. Qt calls paint directly or through scaledPixmap, and clone copies the
 * function into each icon copy.
 */
#include "ui/painted_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace kes::ui {
namespace {

class PaintedIconEngine final : public QIconEngine {
 public:
  explicit PaintedIconEngine(IconPainter paint) : paint_(std::move(paint)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    // A disabled icon is drawn at 35% opacity, and the painter function is told enabled = false.
    if (mode == QIcon::Disabled) painter->setOpacity(0.35);
    paint_(*painter, QRectF(rect), mode != QIcon::Disabled);
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }

  // `size` is in device pixels: the icon is drawn at that size, not scaled up.
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    // A request for 64x64 at scale 2 gives a 64x64 pixmap with ratio 2. The painter then works in
    // a 32x32 logical rect, so every device pixel is drawn.
    QPixmap pixmap(size);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), (QSizeF(size) / scale).toSize()), mode, state);
    return pixmap;
  }

  QIconEngine* clone() const override { return new PaintedIconEngine(paint_); }

 private:
  IconPainter paint_;
};

}  // namespace

QIcon paintedIcon(IconPainter paint) { return QIcon(new PaintedIconEngine(std::move(paint))); }

}  // namespace kes::ui
