// The colour-code icons, drawn with QPainter so that they stay sharp at any scale: one small
// badge per (code type, icon number) of the legend, and the sticky-note icon of the listing.
#pragma once

#include <QIcon>
#include <QRectF>
#include <QString>
#include <cstdint>

class QPainter;

namespace kes::display {

// Size of an icon cell in device-independent pixels.
inline constexpr int kColorIconWidth = 16;
inline constexpr int kColorIconHeight = 15;

// Paints the icon of `codeType` (ICD-9-CM for types 1 and 2) number `icon` into `cell`.
void paintColorIcon(QPainter& painter, const QRectF& cell, uint32_t codeType, int icon);
// The sticky-note icon (15 x 15): a yellow note with a folded corner.
void paintStickyNoteIcon(QPainter& painter, const QRectF& cell);

// The same as an icon that paints itself at whatever size and scale it is asked for.
QIcon colorIcon(uint32_t codeType, int icon);

// The short label a badge carries (tests and accessible descriptions).
QString colorIconLabel(uint32_t codeType, int icon);

}  // namespace kes::display
