#include "resources/nubo_icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QResource>

#include <algorithm>
#include <array>
#include <map>

namespace {

const std::array<QString, 6> IconNames = {
    QStringLiteral("mainicon"), QStringLiteral("B1"), QStringLiteral("B2"),
    QStringLiteral("B3"), QStringLiteral("BFULL"), QStringLiteral("POWER"),
};
// The sides, smallest first, at which the build rendered the icons and the plug.
constexpr std::array IconSides{NUBO_ICON_SIDES};
constexpr std::array PlugSides{NUBO_PLUG_SIDES};

// A picture the build rendered as bare pixels: rows from the top, four bytes a pixel (red,
// green, blue, alpha, premultiplied). A missing or truncated file gives a null image.
QImage renderedPixels(const QString& path, QSize size, QImage::Format storedAs, QImage::Format shownAs)
{
    const QByteArray pixels = QResource(path).uncompressedData();
    if (pixels.size() != qsizetype(size.width()) * size.height() * 4)
        return QImage();
    return QImage(reinterpret_cast<const uchar*>(pixels.constData()), size.width(), size.height(), size.width() * 4,
                  storedAs)
        .convertToFormat(shownAs);
}

// The square picture `name` at `side` pixels: the rendering of that side, or the next larger
// one scaled down (the largest scaled up past it).
template <std::size_t Count>
QImage squarePicture(const QString& name, const std::array<int, Count>& sides, int side)
{
    if (side <= 0)
        return QImage();
    const auto larger = std::lower_bound(sides.begin(), sides.end(), side);
    const int rendered = larger != sides.end() ? *larger : sides.back();
    QImage image = renderedPixels(QStringLiteral(":/pictures/%1/%2.rgba").arg(name).arg(rendered),
                                  QSize(rendered, rendered), QImage::Format_RGBA8888_Premultiplied,
                                  QImage::Format_ARGB32_Premultiplied);
    if (rendered != side && !image.isNull())
        image = image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

// An icon drawn from the renderings of one of the icons. Like a scalable icon it names no
// sizes of its own, so a window icon gets the platform's usual set. Each size is made on its
// first use and kept, since a tray paints its icon again and again. The program shows its
// icons in the normal state only.
class RenderedIconEngine : public QIconEngine {
public:
    explicit RenderedIconEngine(QString name)
        : m_name(std::move(name))
    {
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        auto found = m_pixmaps.find(side);
        if (found == m_pixmaps.end())
            found = m_pixmaps.emplace(side, QPixmap::fromImage(squarePicture(m_name, IconSides, side))).first;
        return found->second;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device()->devicePixelRatioF();
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        const QSizeF shown = picture.deviceIndependentSize();
        painter->drawPixmap(QPointF(rect.x() + (rect.width() - shown.width()) / 2,
                                    rect.y() + (rect.height() - shown.height()) / 2),
                            picture);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }

    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("NuboRenderedIcon"); }
    QIconEngine* clone() const override { return new RenderedIconEngine(m_name); }

private:
    QString m_name;
    std::map<int, QPixmap> m_pixmaps;
};

} // namespace

const QIcon& NuboIcon(const QString& name)
{
    // One icon per name, made on its first use; std::map never moves its values, so the
    // references handed out stay valid for the life of the program.
    static std::map<QString, QIcon> icons;
    const bool known = std::find(IconNames.begin(), IconNames.end(), name) != IconNames.end();
    const QString& shown = known ? name : IconNames[0];
    auto found = icons.find(shown);
    if (found == icons.end())
        found = icons.emplace(shown, QIcon(new RenderedIconEngine(shown))).first;
    return found->second;
}

QImage BatteryTilePicture()
{
    return renderedPixels(QStringLiteral(":/pictures/battery_tile.rgba"), QSize(24, 42), QImage::Format_RGBX8888,
                          QImage::Format_RGB32);
}

QPixmap PlugPicture(qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QPixmap plug = QPixmap::fromImage(squarePicture(QStringLiteral("plug"), PlugSides, qRound(32 * ratio)));
    plug.setDevicePixelRatio(ratio);
    return plug;
}
