#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

// The program's icons by resource name: "mainicon", "B1", "B2", "B3", "BFULL", "POWER".
// The same name always gives the same QIcon object, so a caller may tell an icon change
// by identity; an unknown name gives the "mainicon" object. Scalable: crisp at any tray
// size and device pixel ratio. GUI thread only.
const QIcon& NuboIcon(const QString& name);

// The battery picture tiled in the battery gauge: exactly 24 x 42 pixels, opaque.
QImage BatteryTilePicture();

// The mains-plug picture of the window: 32 x 32 logical pixels, transparent around the plug,
// rendered at devicePixelRatio so it stays sharp on HiDPI screens.
QPixmap PlugPicture(qreal devicePixelRatio);
