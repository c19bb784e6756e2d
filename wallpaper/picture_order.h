#pragma once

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
