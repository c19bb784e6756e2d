/*
 * Reads an INI file into a list of lines, changes single values in it and writes it back with all
 * other text untouched. Each line keeps its full text and its own line end, with a kind, a name
 * and the start of the value noted beside them, so serialize only has to join them again. Text is
 * held as Latin-1, one character per byte, and only values are converted from and to UTF-8. Saving
 * goes through a temporary file that is renamed over the real one, so a failed write leaves the
 * old file in place.
 */
#include "config/ini_file.h"

#include "base/user_error.h"
#include "config/temporary_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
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

const QByteArray Utf8ByteOrderMark = "\xEF\xBB\xBF";

// Lines hold one character per byte; a value is shown as UTF-8 when its bytes are that.
QString decodeValue(const QString& bytes)
{
    // parse made one character of each byte, so toLatin1 gives the file's bytes back.
    const QByteArray raw = bytes.toLatin1();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(raw);
    // Bytes C3 A9 come out as one "é"; a lone E9 is not valid UTF-8 and stays the Latin-1 "é" it
    // already is.
    return utf8.hasError() ? bytes : text;
}

// The reverse of decodeValue: "é" becomes two characters, C3 and A9, which serialize then writes
// as those two bytes.
QString encodeValue(const QString& text)
{
    return QString::fromLatin1(text.toUtf8());
}

}  // namespace

// Sorts a line into section, entry or other without altering its text. Blank lines, comments, a
// "[" that is never closed and lines without "=" stay Other: lookups pass over them, yet they are
// written back as they were.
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
    // The first "=" divides the line, so a value may contain more of them: "a = b=c" has the name
    // "a" and valueStart 3. The blank after "=" still belongs to the value part and is trimmed on
    // reading.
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

// write may take only part of the bytes, so the loop goes on from where it stopped; an interrupted
// call is simply repeated.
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

}  // namespace

IniFile IniFile::parse(const QByteArray& bytes)
{
    IniFile file;
    file.m_byteOrderMark = bytes.startsWith(Utf8ByteOrderMark);
    const QString text = QString::fromLatin1(file.m_byteOrderMark ? bytes.sliced(Utf8ByteOrderMark.size()) : bytes);
    bool endingSeen = false;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        // A last line without a line end keeps an empty ending, so saving adds none. In
        // "a=1\r\nb=2" the first line ends with two characters and the second with none.
        if (end == text.size()) {
            file.m_lines.push_back(makeLine(text.sliced(start), QString()));
            break;
        }
        // CR LF counts as one line end; a lone CR or LF does too.
        const qsizetype endingLength = text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1;
        Line line = makeLine(text.sliced(start, end - start), text.sliced(end, endingLength));
        if (!endingSeen) {
            // The first line end found becomes the one that inserted lines get, so additions match
            // the file's style.
            file.m_newLineEnding = line.ending;
            endingSeen = true;
        }
        file.m_lines.push_back(std::move(line));
        start = end + endingLength;
    }
    return file;
}

std::optional<IniFile> IniFile::load(const QString& path, QString& problem)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A file that does not exist yet in a directory that does is an empty set of settings, not
        // an error. With the directory gone as well, the load fails and problem says why.
        if (errno == ENOENT && QFileInfo(path).dir().exists())
            return IniFile();
        problem = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            problem = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    ::close(fd);
    // 8-bit text holds no NUL; UTF-16 text is full of them.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || bytes.contains('\0')) {
        problem = QStringLiteral("it is UTF-16 text, which Nubo does not read; save it as UTF-8");
        return std::nullopt;
    }
    return parse(bytes);
}

std::optional<IniFile> IniFile::load(const QString& path)
{
    QString problem;
    return load(path, problem);
}

// Finds in one pass the section, the first entry with the key and the last entry of the section;
// names match in any case. Entries above the first matching section header are passed over, and
// the next header of any name ends the search. With a repeated key the first one counts, for
// reading and writing alike.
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
            // Only entries move this mark, so a key added after it lands above any blank lines or
            // comments that close the section.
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
    return decodeValue(trimBlanks(QStringView(line.text).sliced(line.valueStart)));
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    QString text = value;
    // A line break inside a value would be read back as a new line of the file, so each CR and LF
    // becomes a blank.
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString clean = encodeValue(text);

    const EntryPosition position = find(section, key);
    if (position.entryLine >= 0) {
        // The key and '=' stay as they are, so name and valueStart still hold.
        Line& line = m_lines[size_t(position.entryLine)];
        // An unchanged value leaves the line alone, blanks and all.
        if (decodeValue(trimBlanks(QStringView(line.text).sliced(line.valueStart))) == trimBlanks(text))
            return;
        // The blanks after "=" are kept: "Key = old" becomes "Key = new". Those that followed the
        // old value go with it.
        qsizetype valueStart = line.valueStart;
        while (valueStart < line.text.size() && isBlank(line.text[valueStart]))
            ++valueStart;
        line.text = line.text.left(valueStart) + clean;
        return;
    }

    const QString entry = key + u'=' + clean;
    if (position.sectionLine >= 0) {
        // A section without entries gets its first one directly below the header.
        const int after = position.lastEntryLine >= 0 ? position.lastEntryLine : position.sectionLine;
        insertLine(after + 1, entry);
        return;
    }
    insertLine(int(m_lines.size()), u'[' + section + u']');
    // The size is read anew here, since the header just added has moved the end by one line.
    insertLine(int(m_lines.size()), entry);
}

void IniFile::insertLine(int position, const QString& text)
{
    // The line before the new one may be the file's last line without a line end.
    if (position > 0 && m_lines[size_t(position - 1)].ending.isEmpty())
        m_lines[size_t(position - 1)].ending = m_newLineEnding;
    // Lines after this point shift by one, so an EntryPosition found earlier no longer holds.
    m_lines.insert(m_lines.begin() + position, makeLine(text, m_newLineEnding));
}

QByteArray IniFile::serialize() const
{
    QString text;
    for (const Line& line : m_lines)
        text += line.text + line.ending;
    return (m_byteOrderMark ? Utf8ByteOrderMark : QByteArray()) + text.toLatin1();
}

// Follows symbolic links to the real file, because a rename onto a link would replace the link and
// leave the file behind it unchanged. Returns an empty string when a link cannot be read or the
// chain is too long, as in a loop.
QString IniFile::finalTarget(const QString& path)
{
    constexpr int MaxLinks = 40;  // as the kernel allows
    QString current = QFileInfo(path).absoluteFilePath();
    for (int links = 0; links < MaxLinks; ++links) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        const QByteArray link = QFile::encodeName(current);
        QByteArray target(4096, Qt::Uninitialized);
        const ssize_t length = ::readlink(link.constData(), target.data(), size_t(target.size()));
        // readlink does not report truncation; a result that fills the whole buffer may have been
        // cut, so it counts as a failure.
        if (length < 0 || length == target.size())
            return QString();
        target.truncate(length);
        const QString next = QFile::decodeName(target);
        // A relative target starts from the link's own directory: /a/link pointing to ../b/x.ini
        // gives /b/x.ini.
        current = QDir::isAbsolutePath(next) ? QDir::cleanPath(next)
                                             : QDir::cleanPath(info.absolutePath() + u'/' + next);
    }
    return QString();
}

void IniFile::removeStaleTemporaries(const QString& path)
{
    const QString target = finalTarget(path);
    // The same target that save writes beside, so leftovers are looked for next to the real file
    // and not next to a link.
    if (!target.isEmpty())
        RemoveStaleTemporaries(target);
}

// Throws UserError if the new text could not be put in place. The message names the path the
// caller gave, even where a link led elsewhere.
void IniFile::save(const QString& path) const
{
    const QString target = finalTarget(path);
    if (target.isEmpty())
        throwUnableToWrite(path);
    const QByteArray targetName = QFile::encodeName(target);

    struct stat existing {};
    const bool exists = ::stat(targetName.constData(), &existing) == 0;
    // A file its owner made read-only stays as it is, whoever runs the save.
    if (exists && (!S_ISREG(existing.st_mode) || (existing.st_mode & 0222) == 0
                   || ::access(targetName.constData(), W_OK) != 0))
        throwUnableToWrite(path);
    const mode_t mode = exists ? (existing.st_mode & 07777) : 0666;

    QByteArray tempName;
    const int fd = CreateTemporaryBeside(target, mode & 0777, tempName);
    if (fd < 0)
        throwUnableToWrite(path);

    // The temporary belongs to the running user, and the rename would pass that ownership on to
    // the settings file.
    if (exists && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())) {
        // Only root may give a file away; anyone may pass it to a group of their own.
        if (::fchown(fd, existing.st_uid, existing.st_gid) != 0)
            (void)::fchown(fd, uid_t(-1), existing.st_gid);
    }
    // The mode is set after the owner, since changing the owner can clear the set-user-ID and
    // set-group-ID bits. fsync has to come before the rename, or a crash could leave the name
    // pointing at a file whose text never reached the disk.
    const bool written = (!exists || ::fchmod(fd, mode) == 0) && writeAll(fd, serialize()) && ::fsync(fd) == 0;
    // Closed on its own line so that the descriptor is released even when writing failed; an error
    // reported only at close still stops the rename.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(tempName.constData(), targetName.constData()) != 0) {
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
