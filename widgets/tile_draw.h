#pragma once

#include <QImage>
#include <QRect>

class QPainter;

// Fills target with copies of picture, one to one: tiles start at the target's
// top-left corner, every tile shows the picture's top-left corner, and only the last
// column and row are cut to fit. A null picture or an empty target draws nothing.
void TileDraw(QPainter& painter, const QImage& picture, const QRect& target);
