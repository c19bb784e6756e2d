#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// Pictures the tests make for themselves: JPEG files come from libjpeg-turbo's cjpeg (or
// ImageMagick for CMYK), so they are real encoder output of each kind the changer meets.

// A binary PPM whose pixels differ in every channel along both axes, so a row stored
// upside down or a swapped channel shows.
inline QByteArray SamplePpm(int width, int height)
{
    QByteArray ppm = QStringLiteral("P6\n%1 %2\n255\n").arg(width).arg(height).toLatin1();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            ppm.append(char(x * 255 / qMax(1, width - 1)));
            ppm.append(char(y * 255 / qMax(1, height - 1)));
            ppm.append(char((x * 7 + y * 13) & 0xff));
        }
    }
    return ppm;
}

inline bool WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline bool RunFilter(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return false;
    process.write(input);
    process.closeWriteChannel();
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// cjpegOptions: for example {"-progressive"} or {"-grayscale"}.
inline bool MakeJpeg(const QString& path, int width, int height, QStringList cjpegOptions = {})
{
    cjpegOptions << QStringLiteral("-outfile") << path;
    return RunFilter(QStringLiteral("cjpeg"), cjpegOptions, SamplePpm(width, height));
}

// An Adobe-style (inverted) CMYK JPEG, as ImageMagick writes one.
inline bool MakeCmykJpeg(const QString& path, int width, int height)
{
    return RunFilter(QStringLiteral("convert"),
                     {QStringLiteral("ppm:-"), QStringLiteral("-colorspace"), QStringLiteral("CMYK"),
                      QStringLiteral("jpg:") + path},
                     SamplePpm(width, height));
}
