#pragma once

#include "config/plain_settings.h"
#include "config/settings.h"
#include "widgets/color.h"

#include <QPoint>
#include <QString>
#include <array>
#include <functional>

class QAction;

// The places in the window that hold live settings, as bindings for BoundSettings.

// A boolean held as the check mark of `item`. Ticking it by a load or a set clears
// `radioPartner` (PicRandom clears PicSeq, PicSeqFwd clears PicSeqBack); clearing it
// leaves the partner as it was.
SettingBinding CheckMarkBinding(QAction* item, QAction* radioPartner = nullptr);

// A colour held by a control; `afterSet`, when given, runs once the colour is in
// place (the last colour of a group hands the group's colours to their copies).
SettingBinding ColourBinding(std::function<TColor()> get, std::function<void(TColor)> set,
                             std::function<void()> afterSet = {});

// One coordinate of the window's outer top-left corner: "Left" (x) or "Top" (y).
enum class Axis { X, Y };
SettingBinding PositionBinding(Axis axis, std::function<QPoint()> position, std::function<void(QPoint)> move);

// The load steps that follow a load that ran to its end: every user option whose text
// differs from its own digit gives its item that caption and shows it and N5. A load
// never hides an item that an earlier load showed.
void ShowUserOptions(const PlainSettings& plain, const std::array<QAction*, UserCommandCount>& items,
                     QAction* separator);

// After every load exactly one picture order and one direction are ticked: random
// wins over sequential, and Forwards (the "Wallpaper Sequential" key) over Backwards.
void RestorePictureOrder(QAction* picRandom, QAction* picSeq, QAction* picSeqFwd, QAction* picSeqBack);
