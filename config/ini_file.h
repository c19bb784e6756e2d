#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// An INI file held as its lines, so that a rewrite keeps everything Nubo does not own
// (other sections, comments, blank lines, unknown keys, the line ends) byte for byte.
//
// Reading follows the profile-file rules the settings were first kept under: section
// and key names match without regard to case, a value loses its surrounding blanks
// and is returned whole, however long; the first of several equal sections or keys
// wins. Lines beginning with ';' are comments.
//
// The lines are held as their bytes, so an old file's bytes survive a round trip
// whatever code page wrote them. A value that is valid UTF-8 reads as UTF-8, any other
// as Latin-1 (one character per byte); a value written is UTF-8. A UTF-8 byte-order
// mark is skipped and kept; a line ends with LF, CR LF or a lone CR.
class IniFile {
public:
    IniFile() = default;

    static IniFile parse(const QByteArray& bytes);

    // A missing file gives an empty IniFile. A file that exists but cannot be read
    // gives nullopt, so that a save does not replace what it could not see; `problem`
    // then says why ("Permission denied", "Is a directory", a UTF-16 file).
    static std::optional<IniFile> load(const QString& path, QString& problem);
    static std::optional<IniFile> load(const QString& path);

    // nullopt when the section or the key is missing; an entry with nothing after
    // '=' gives an empty string.
    std::optional<QString> value(const QString& section, const QString& key) const;

    // Replaces the value of an existing entry in place (its key keeps its spelling and
    // its line), or adds the entry at the end of the section, adding the section at
    // the end of the file when it is missing. Line breaks in the value become blanks:
    // a value must never split into lines of its own.
    void setValue(const QString& section, const QString& key, const QString& value);

    QByteArray serialize() const;

    // Writes the whole text to a temporary file beside `path`, flushes it to disk and
    // renames it over `path`, so that the file is always either the old or the new
    // text, even after a crash or power loss. A chain of symbolic links is followed to
    // its end and that file is replaced. The temporary file has the old file's mode,
    // owner and group (as far as the process may set them) before its first byte. A
    // file without write permission is not replaced. Throws UserError("Unable to write
    // to <path>") and leaves the old file as it was when any step fails.
    void save(const QString& path) const;

    // The file a save of `path` replaces: the end of its chain of symbolic links
    // (path itself when it is none). Empty for a loop or a chain too long.
    static QString finalTarget(const QString& path);

    // Removes the temporary files that saves of `path` by processes no longer running
    // left beside it.
    static void removeStaleTemporaries(const QString& path);

private:
    enum class LineKind { Other, Section, Entry };

    // Each line is classified once, when it is parsed or added.
    struct Line {
        QString text;    // without its line end; one character per byte
        QString ending;  // "\r\n", "\n", "\r", or empty for a last line without one
        LineKind kind = LineKind::Other;
        QString name;              // section name or key, blanks removed
        qsizetype valueStart = 0;  // entries: first character after '='
    };

    static Line makeLine(QString text, QString ending);

    struct EntryPosition {
        int sectionLine = -1;  // -1 when the section is missing
        int entryLine = -1;    // -1 when the key is missing
        int lastEntryLine = -1;  // last key line of the section, -1 when it has none
    };

    EntryPosition find(const QString& section, const QString& key) const;
    void insertLine(int position, const QString& text);

    std::vector<Line> m_lines;
    QString m_newLineEnding = QStringLiteral("\n");
    bool m_byteOrderMark = false;
};
