#pragma once

#include "wallpaper/picture_name_order.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <algorithm>

enum class PictureOrder { Random, Forwards, Backwards };

// The two settings that hold the order: "Wallpaper Random" (the mark of "Pick a picture
// &randomly", `PicRandom`) and "Wallpaper Sequential" (the mark of "&Forwards", `PicSeqFwd`),
// the direction, which stays as it is while random picking is on.
struct PictureOrderSettings {
    bool random = true;
    bool forwards = true;

    PictureOrder order() const
    {
        return random ? PictureOrder::Random : forwards ? PictureOrder::Forwards : PictureOrder::Backwards;
    }
};

// `PictureIndex` after a change among `count` (at least 1) pictures, from the last one
// chosen (0 = none yet). randomDraw(n) gives a uniform integer from 0 to n - 1.
// Sequential steps wrap: past the last comes the first, before the first the last; the
// upper bound is tested first, so backwards from far beyond a shrunken list gives 1.
template <typename RandomDraw>
int NextPictureIndex(PictureOrder order, int pictureIndex, int count, RandomDraw&& randomDraw)
{
    if (order == PictureOrder::Random)
        return randomDraw(count) + 1;
    pictureIndex += order == PictureOrder::Forwards ? 1 : -1;
    if (pictureIndex > count)
        pictureIndex = 1;
    if (pictureIndex < 1)
        pictureIndex = count;
    return pictureIndex;
}

// The `PictureIndex` from which the next sequential change shows the picture after `name`
// (forwards) or before it (backwards), among `paths` in name order, each a name after
// its first `nameStart` bytes. A name that is no longer among them stands where it
// would be in that order.
inline int PictureIndexToGoOnFrom(PictureOrder order, const QList<QByteArray>& paths, qsizetype nameStart,
                                  QByteArrayView name)
{
    const auto nameOf = [nameStart](const QByteArray& path) { return QByteArrayView(path).sliced(nameStart); };
    const auto nameBefore = [&](QByteArrayView n, const QByteArray& path) { return PictureNameLess(n, nameOf(path)); };
    const auto pathBefore = [&](const QByteArray& path, QByteArrayView n) { return PictureNameLess(nameOf(path), n); };
    if (order == PictureOrder::Forwards)
        return int(std::upper_bound(paths.begin(), paths.end(), name, nameBefore) - paths.begin());
    return 1 + int(std::lower_bound(paths.begin(), paths.end(), name, pathBefore) - paths.begin());
}
