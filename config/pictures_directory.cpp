/*
 * Finds the user's pictures folder by reading user-dirs.dirs line by line. UserPicturesDirectory
 * picks the home directory and the file, PicturesDirectoryOfUserDirs walks the lines, and
 * picturesDirectoryOfLine decodes one of them. Paths stay bytes until the result is decoded at the
 * end, so the parser need not know the file name encoding.
 */
#include "config/pictures_directory.h"

#include "config/settings_location.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArrayView skipBlanks(QByteArrayView text)
{
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    return text;
}

// The directory a line sets XDG_PICTURES_DIR to; nullopt for any other line.
std::optional<QByteArray> picturesDirectoryOfLine(QByteArrayView line, QByteArrayView home)
{
    constexpr QByteArrayView Key = "XDG_PICTURES_DIR";
    line = skipBlanks(line);
    // A longer name such as XDG_PICTURES_DIR2 passes here and is refused by the test for '='
    // below.
    if (!line.startsWith(Key))
        return std::nullopt;
    line = skipBlanks(line.sliced(Key.size()));
    if (!line.startsWith('='))
        return std::nullopt;
    line = skipBlanks(line.sliced(1));
    if (!line.startsWith('"'))
        return std::nullopt;
    line = line.sliced(1);

    QByteArray directory;
    constexpr QByteArrayView Home = "$HOME";
    // $HOME counts only as a whole word: with home /home/u, "$HOME/Pics" gives /home/u/Pics, while
    // "$HOMES/x" falls to the absolute path test and is refused.
    if (line.startsWith(Home) && (line.size() == Home.size() || line[Home.size()] == '/' || line[Home.size()] == '"')) {
        directory = home.toByteArray();
        line = line.sliced(Home.size());
    } else if (!line.startsWith('/')) {
        return std::nullopt;
    }
    // Copies up to the closing quote, or to the end of the line without one; a backslash that is
    // the last character is kept.
    for (qsizetype at = 0; at < line.size() && line[at] != '"'; ++at) {
        if (line[at] == '\\' && at + 1 < line.size())
            ++at;
        directory += line[at];
    }
    return directory;
}

}  // namespace

std::optional<QByteArray> PicturesDirectoryOfUserDirs(QByteArrayView text, QByteArrayView home)
{
    std::optional<QByteArray> directory;
    for (const QByteArrayView line : QByteArray::fromRawData(text.data(), text.size()).split('\n')) {
        if (std::optional<QByteArray> set = picturesDirectoryOfLine(line, home))
            directory = std::move(set);
    }
    return directory;
}

QString UserPicturesDirectory(const QProcessEnvironment& environment)
{
    const QByteArray home = QFile::encodeName(environment.value(QStringLiteral("HOME"), QDir::homePath()));
    // A FIFO there would hold the start; the file is a regular one or none.
    QFile file(UserConfigHome(environment) + QStringLiteral("/user-dirs.dirs"));
    std::optional<QByteArray> directory;
    if (QFileInfo(file).isFile() && file.open(QIODevice::ReadOnly))
        directory = PicturesDirectoryOfUserDirs(file.readAll(), home);
    QString path = QFile::decodeName(directory.value_or(home + "/Pictures"));
    // A setting of "$HOME/" already ends with the slash and gets no second one.
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}
