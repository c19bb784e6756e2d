#include "wallpaper/root_picture.h"

#include "wallpaper/cover_scaler.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RootPicture LoadRootPicture(const QByteArray& path, int screenWidth, int screenHeight)
{
    if (screenWidth <= 0 || screenHeight <= 0)
        return {};
    // A FIFO would hold the open until someone writes to it.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return {};
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    // Three bytes a pixel, blue first, whatever the byte order of the machine.
    const QImage picture = QImageReader(&file).read().convertToFormat(QImage::Format_BGR888);
    if (picture.isNull())
        return {};
    CoverScaler scaler(picture.width(), picture.height(), screenWidth, screenHeight);
    for (int y = 0; y < picture.height(); ++y)
        scaler.addRow(picture.constScanLine(y), 3);
    return scaler.take();
}
