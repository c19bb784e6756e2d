#include "config/ini_file.h"

#include "config/user_error.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
}

// QString::trimmed would also take Latin-1 0x85 and 0xA0, which are text in the
// file's code page.
QString trimBlanks(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin).toString();
}

}  // namespace

IniFile::Line IniFile::makeLine(QString text, QString ending)
{
    Line line{std::move(text), std::move(ending), LineKind::Other, QString(), 0};
    const QString& t = line.text;
    qsizetype first = 0;
    while (first < t.size() && isBlank(t[first]))
        ++first;
    if (first == t.size() || t[first] == u';')
        return line;
    if (t[first] == u'[') {
        const qsizetype close = t.indexOf(u']', first + 1);
        if (close >= 0) {
            line.kind = LineKind::Section;
            line.name = trimBlanks(QStringView(t).sliced(first + 1, close - first - 1));
        }
        return line;
    }
    const qsizetype equals = t.indexOf(u'=');
    if (equals >= 0) {
        line.kind = LineKind::Entry;
        line.name = trimBlanks(QStringView(t).first(equals));
        line.valueStart = equals + 1;
    }
    return line;
}

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

[[noreturn]] void throwUnableToWrite(const QString& path)
{
    throw UserError(QStringLiteral("Unable to write to %1").arg(path));
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Created with O_EXCL and mode 0666 so the umask gives a new file its usual permissions.
// The process id keeps the name apart from the leftovers of earlier, crashed runs,
// whose random numbers may have come from the same seed.
int createTemporaryBeside(const QString& target, QByteArray& tempName)
{
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QStringLiteral("%1/.%2.%3.%4")
                                 .arg(info.absolutePath(), info.fileName())
                                 .arg(::getpid())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        tempName = QFile::encodeName(name);
        const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

}  // namespace

IniFile IniFile::parse(const QByteArray& bytes)
{
    IniFile file;
    const QString text = QString::fromLatin1(bytes);
    bool endingSeen = false;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype newline = text.indexOf(u'\n', start);
        if (newline < 0) {
            file.m_lines.push_back(makeLine(text.sliced(start), QString()));
            break;
        }
        const bool crlf = newline > start && text[newline - 1] == u'\r';
        const qsizetype end = crlf ? newline - 1 : newline;
        Line line = makeLine(text.sliced(start, end - start), crlf ? QStringLiteral("\r\n") : QStringLiteral("\n"));
        if (!endingSeen) {
            file.m_newLineEnding = line.ending;
            endingSeen = true;
        }
        file.m_lines.push_back(std::move(line));
        start = newline + 1;
    }
    return file;
}

std::optional<IniFile> IniFile::load(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return IniFile();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return parse(bytes);
}

IniFile::EntryPosition IniFile::find(const QString& section, const QString& key) const
{
    EntryPosition position;
    for (int i = 0; i < int(m_lines.size()); ++i) {
        const Line& line = m_lines[size_t(i)];
        if (line.kind == LineKind::Section) {
            if (position.sectionLine >= 0)
                break;  // only the first section of that name counts
            if (sameName(line.name, section))
                position.sectionLine = i;
        } else if (line.kind == LineKind::Entry && position.sectionLine >= 0) {
            position.lastEntryLine = i;
            if (position.entryLine < 0 && sameName(line.name, key))
                position.entryLine = i;
        }
    }
    return position;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    const EntryPosition position = find(section, key);
    if (position.entryLine < 0)
        return std::nullopt;
    const Line& line = m_lines[size_t(position.entryLine)];
    return trimBlanks(QStringView(line.text).sliced(line.valueStart)).left(MaxValueLength);
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    QString clean = value;
    clean.replace(u'\r', u' ').replace(u'\n', u' ');

    const EntryPosition position = find(section, key);
    if (position.entryLine >= 0) {
        // The key and '=' stay as they are, so name and valueStart still hold.
        Line& line = m_lines[size_t(position.entryLine)];
        // An unchanged value leaves the line alone, blanks and all.
        if (trimBlanks(QStringView(line.text).sliced(line.valueStart)) == trimBlanks(clean))
            return;
        qsizetype valueStart = line.valueStart;
        while (valueStart < line.text.size() && isBlank(line.text[valueStart]))
            ++valueStart;
        line.text = line.text.left(valueStart) + clean;
        return;
    }

    const QString entry = key + u'=' + clean;
    if (position.sectionLine >= 0) {
        const int after = position.lastEntryLine >= 0 ? position.lastEntryLine : position.sectionLine;
        insertLine(after + 1, entry);
        return;
    }
    insertLine(int(m_lines.size()), u'[' + section + u']');
    insertLine(int(m_lines.size()), entry);
}

void IniFile::insertLine(int position, const QString& text)
{
    // The line before the new one may be the file's last line without a line end.
    if (position > 0 && m_lines[size_t(position - 1)].ending.isEmpty())
        m_lines[size_t(position - 1)].ending = m_newLineEnding;
    m_lines.insert(m_lines.begin() + position, makeLine(text, m_newLineEnding));
}

QByteArray IniFile::serialize() const
{
    QString text;
    for (const Line& line : m_lines)
        text += line.text + line.ending;
    return text.toLatin1();
}

void IniFile::save(const QString& path) const
{
    QString target = path;
    const QFileInfo pathInfo(path);
    if (pathInfo.isSymLink())
        target = pathInfo.symLinkTarget();

    struct stat existing {};
    const bool exists = ::stat(QFile::encodeName(target).constData(), &existing) == 0;

    QByteArray tempName;
    const int fd = createTemporaryBeside(target, tempName);
    if (fd < 0)
        throwUnableToWrite(path);

    const bool written = writeAll(fd, serialize())
                         && (!exists || ::fchmod(fd, existing.st_mode & 07777) == 0)
                         && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(tempName.constData(), QFile::encodeName(target).constData()) != 0) {
        ::unlink(tempName.constData());
        throwUnableToWrite(path);
    }

    // The rename itself reaches the disk only with the directory. The new text is in
    // place by now, so a failure here has nothing left to undo and is not reported.
    const int dir = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}
