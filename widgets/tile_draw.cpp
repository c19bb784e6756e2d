#include "widgets/tile_draw.h"

#include <QPainter>

namespace {

// Tiles along one side: the whole ones, plus a cut last one, and always at least one.
int tileCount(int length, int tileLength)
{
    const int whole = length / tileLength;
    return whole + ((length % tileLength > 0 || whole == 0) ? 1 : 0);
}

// The length of tile `index` (0-based): full, except the last, which is cut to what is left.
int tileLength(int index, int length, int tileLength)
{
    const int start = index * tileLength;
    return start + tileLength > length ? length - start : tileLength;
}

} // namespace

void TileDraw(QPainter& painter, const QImage& picture, const QRect& target)
{
    const int bw = picture.width();
    const int bh = picture.height();
    const int w = target.width();
    const int h = target.height();
    if (bw <= 0 || bh <= 0 || w <= 0 || h <= 0)
        return;

    const QPainter::CompositionMode oldMode = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const int rows = tileCount(h, bh);
    const int columns = tileCount(w, bw);
    for (int i = 0; i < rows; ++i) {
        const int y = target.top() + i * bh;
        const int tileHeight = tileLength(i, h, bh);
        for (int j = 0; j < columns; ++j) {
            const int x = target.left() + j * bw;
            const int tileWidth = tileLength(j, w, bw);
            painter.drawImage(QPoint(x, y), picture, QRect(0, 0, tileWidth, tileHeight));
        }
    }
    painter.setCompositionMode(oldMode);
}
