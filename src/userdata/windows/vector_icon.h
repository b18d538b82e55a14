// Icons drawn with QPainter at the size and pixel ratio they are shown at, so they stay sharp
// at any scale (no bitmap is scaled up).
#pragma once

#include <QIcon>
#include <functional>

class QPainter;
class QRectF;

namespace kes::userdata {

using IconPainter = std::function<void(QPainter&, const QRectF&)>;
QIcon vectorIcon(IconPainter paint);

// Beside a bookmark whose code is also in the other list (personal or global): two pages.
QIcon otherListMarker();

}  // namespace kes::userdata
