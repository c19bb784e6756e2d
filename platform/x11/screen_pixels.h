#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Pixels of the screen and Qt's own. Qt lays windows out in pixels scaled by each screen's
// device pixel ratio (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS, a screen of 192 dpi): a
// screen's top-left corner is the same point in both, and the rest of the screen is its
// pixels divided by the ratio. "Left" and "Top" and the frame a window manager draws are in
// pixels of the screen, which keep their meaning whatever the scale.

// The point of the screen at Qt's `point`.
QPoint ToScreenPixels(QPoint point);
// Qt's point nearest to the screen's `point` (at a ratio of 2 an odd pixel lies between two).
QPoint FromScreenPixels(QPoint point);
// Qt's `size` on the screen, for a window at `devicePixelRatio`.
QSize ToScreenPixels(QSize size, qreal devicePixelRatio);
// Every screen's rectangle in its own pixels.
QList<QRect> ScreenRectanglesInPixels();
