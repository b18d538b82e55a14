#include "userdata/windows/other_list_marker.h"

#include <QPainter>

#include "ui/painted_icon.h"

namespace kes::userdata {

// Paints the other-list marker as two overlapping rounded pages inside the largest square that
// fits the icon rectangle.
QIcon otherListMarker() {
  return ui::paintedIcon([](QPainter& p, const QRectF& r, bool) {
    const qreal s = std::min(r.width(), r.height());
    const QRectF box(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
    const QColor ink(0x1f, 0x5f, 0xa8);
    p.setPen(QPen(ink, s / 14.0));
    // A page behind and a page in front, offset down and right.
    const QRectF back(box.left() + s * 0.12, box.top() + s * 0.08, s * 0.52, s * 0.64);
    // The front page has the same size as the back one, offset down and right.
    const QRectF front = back.translated(s * 0.24, s * 0.22);
    p.setBrush(QColor(0xd6, 0xe6, 0xf7));
    p.drawRoundedRect(back, s * 0.06, s * 0.06);
    p.setBrush(Qt::white);
    p.drawRoundedRect(front, s * 0.06, s * 0.06);
    for (int line = 1; line <= 3; ++line) {
      // The three lines sit at a quarter, a half and three quarters of the front page's height.
      const qreal y = front.top() + front.height() * line / 4.0;
      p.drawLine(QPointF(front.left() + s * 0.1, y), QPointF(front.right() - s * 0.1, y));
    }
  });
}

}  // namespace kes::userdata
