// Renders an SVG picture: render_icon IN.svg SIZE|WIDTHxHEIGHT OUT.png|OUT.rgba [BACKGROUND]
// Without a background the picture is transparent around the artwork; with one (a colour
// name such as "black") it is opaque. A .png file is for the hicolor theme of the install; a
// .rgba file holds the bare pixels for the program, rows from the top, four bytes a pixel in
// the order red, green, blue, alpha, premultiplied (alpha 255 when opaque).
#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace {

QSize parseSize(const QByteArray& text)
{
    const QList<QByteArray> parts = text.split('x');
    if (parts.size() == 1)
        return QSize(parts[0].toInt(), parts[0].toInt());
    if (parts.size() == 2)
        return QSize(parts[0].toInt(), parts[1].toInt());
    return QSize();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: render_icon IN.svg SIZE|WIDTHxHEIGHT OUT.png [BACKGROUND]\n");
        return 64;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    const QSize size = parseSize(argv[2]);
    const QColor background = argc == 5 ? QColor(QString::fromLocal8Bit(argv[4])) : QColor(Qt::transparent);
    if (!renderer.isValid() || size.isEmpty() || !background.isValid()) {
        std::fprintf(stderr, "render_icon: cannot render %s at %s pixels\n", argv[1], argv[2]);
        return 1;
    }
    QImage image(size, argc == 5 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    const QString out = QString::fromLocal8Bit(argv[3]);
    if (!out.endsWith(QLatin1String(".rgba")))
        return image.save(out) ? 0 : 1;
    const QImage pixels = image.convertToFormat(argc == 5 ? QImage::Format_RGBX8888 : QImage::Format_RGBA8888_Premultiplied);
    QFile file(out);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    for (int y = 0; y < pixels.height(); ++y)
        if (file.write(reinterpret_cast<const char*>(pixels.constScanLine(y)), qint64(pixels.width()) * 4) != qint64(pixels.width()) * 4)
            return 1;
    return file.flush() ? 0 : 1;
}
