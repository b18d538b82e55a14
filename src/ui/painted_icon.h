// An icon drawn by a function at the size and device pixel ratio it is shown at, so that it
// is as sharp at scale 2 as at scale 1 (no bitmap is scaled up).
#pragma once

#include <QIcon>
#include <QRectF>
#include <functional>

class QPainter;

namespace kes::ui {

using IconPainter = std::function<void(QPainter& painter, const QRectF& rect, bool enabled)>;

QIcon paintedIcon(IconPainter paint);

}  // namespace kes::ui
