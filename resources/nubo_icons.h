#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

// The program's icons by resource name: "mainicon", "B1", "B2", "B3", "BFULL", "POWER".
// The same name always gives the same QIcon object, so a caller may tell an icon change
// by identity; an unknown name gives the "mainicon" object. Drawn from the build's
// renderings of the artwork: exact at the usual tray and window sizes from 16 to 256 pixels,
// scaled down smoothly from the next larger rendering between them. GUI thread only.
const QIcon& NuboIcon(const QString& name);

// The battery picture tiled in the battery gauge: exactly 24 x 42 pixels, opaque.
QImage BatteryTilePicture();

// The mains-plug picture of the window: 32 x 32 logical pixels, transparent around the plug,
// at devicePixelRatio so it stays sharp on HiDPI screens (rendered for ratios 1, 1.5, 2, 3, 4).
QPixmap PlugPicture(qreal devicePixelRatio);
