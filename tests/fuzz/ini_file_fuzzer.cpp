// libFuzzer target for the INI reader and writer: any bytes must parse, serialize back
// to the same bytes, and take one edit without changing what any other entry reads.
// Sources: config/ini_file.cpp config/temporary_file.cpp
// pkg-config: Qt6Core

#include "config/ini_file.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
}

QString trimBlanks(QString s)
{
    while (!s.isEmpty() && isBlank(s.front()))
        s.remove(0, 1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Names that the input itself uses, so the lookups reach its sections and keys.
QList<std::pair<QString, QString>> namesIn(const QString& text)
{
    QStringList sections = {QStringLiteral("NUBO"), QStringLiteral("Other")};
    QStringList keys = {QStringLiteral("Top"), QStringLiteral("Wallpaper Directory"), QString()};
    for (const QString& line : text.split(u'\n')) {
        const QString trimmed = trimBlanks(line);
        if (trimmed.startsWith(u'[') && trimmed.contains(u']'))
            sections.append(trimBlanks(trimmed.mid(1, trimmed.indexOf(u']') - 1)));
        else if (line.contains(u'='))
            keys.append(trimBlanks(line.left(line.indexOf(u'='))));
    }
    QList<std::pair<QString, QString>> names;
    for (const QString& section : sections.mid(0, 8)) {
        for (const QString& key : keys.mid(0, 32))
            names.append({section, key});
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const IniFile original = IniFile::parse(bytes);
    check(original.serialize() == bytes);

    const QString text = QString::fromLatin1(bytes);
    const QList<std::pair<QString, QString>> names = namesIn(text);
    QList<std::optional<QString>> before;
    for (const auto& [section, key] : names)
        before.append(original.value(section, key));

    // The edit's value comes from the input too: blanks, high bytes, line breaks, and
    // as long as half the input.
    const QString newValue = text.mid(text.size() / 2);
    IniFile edited = original;
    edited.setValue(QStringLiteral("NUBO"), QStringLiteral("Top"), newValue);
    const IniFile reread = IniFile::parse(edited.serialize());
    check(reread.serialize() == edited.serialize());

    QString expected = newValue;
    expected.replace(u'\r', u' ').replace(u'\n', u' ');
    check(reread.value(QStringLiteral("nubo"), QStringLiteral("TOP")) == trimBlanks(expected));

    for (qsizetype i = 0; i < names.size(); ++i) {
        const auto& [section, key] = names[i];
        if (section.compare(u"NUBO", Qt::CaseInsensitive) == 0 && key.compare(u"Top", Qt::CaseInsensitive) == 0)
            continue;
        check(reread.value(section, key) == before[i]);
    }
    return 0;
}
