/*
 * Supplies the program's pictures from SVG resources: icons kept in a table built on first use,
 * and two pictures drawn afresh at each call.
 */
#include "app/nubo_icons.h"

#include <QPainter>
#include <QSvgRenderer>

#include <array>
#include <map>

namespace {

// Each name is both the lookup key and the file name: "B1" loads B1.svg.
const std::array<QString, 6> IconNames = {
    QStringLiteral("mainicon"), QStringLiteral("B1"), QStringLiteral("B2"),
    QStringLiteral("B3"), QStringLiteral("BFULL"), QStringLiteral("POWER"),
};

// Filled once with every icon; std::map never moves its values, so the references handed
// out stay valid for the life of the program.
const std::map<QString, QIcon>& iconTable()
{
    static const std::map<QString, QIcon> table = [] {
        std::map<QString, QIcon> icons;
        for (const QString& name : IconNames)
            icons.emplace(name, QIcon(QStringLiteral(":/resources/icons/%1.svg").arg(name)));
        return icons;
    }();
    return table;
}

} // namespace

const QIcon& NuboIcon(const QString& name)
{
    const auto& table = iconTable();
    const auto found = table.find(name);
    // "mainicon" must stay in `IconNames`, or at() would throw for an unknown name.
    return found != table.end() ? found->second : table.at(QStringLiteral("mainicon"));
}

QImage BatteryTilePicture()
{
    QImage tile(24, 42, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before drawing.
    tile.fill(Qt::black);
    QSvgRenderer renderer(QStringLiteral(":/resources/pictures/battery_tile.svg"));
    QPainter painter(&tile);
    renderer.render(&painter, QRectF(0, 0, 24, 42));
    return tile;
}

QPixmap PlugPicture(qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // A ratio of 1.5 gives 48 pixels a side.
    const int side = qRound(32 * ratio);
    QPixmap plug(side, side);
    plug.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/resources/pictures/plug.svg"));
    QPainter painter(&plug);
    renderer.render(&painter, QRectF(0, 0, side, side));
    painter.end();
    // Set only after drawing; earlier, the painter would scale its coordinates by the ratio too.
    plug.setDevicePixelRatio(ratio);
    return plug;
}
