/*
 * Translates between a path's bytes and its escaped text. Writing walks the bytes one UTF-8
 * sequence at a time and copies or escapes each; reading goes from backslash to backslash, copies
 * the text between and decodes each escape. The two directions share nothing but the escape forms,
 * so a change to one needs the matching change in the other.
 */
#include "wallpaper/picture_path_text.h"

#include "wallpaper/utf8_sequence.h"

#include <algorithm>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

}  // namespace

QString PicturePathText(QByteArrayView path)
{
    QByteArray text;
    for (qsizetype at = 0; at < path.size();) {
        const Utf8Sequence sequence = Utf8SequenceAt(path, at);
        const auto byte = uchar(path[at]);
        const bool atAnEnd = at == 0 || at == path.size() - 1;
        // Tested first: a backslash is valid UTF-8 and would otherwise be copied bare, to be read
        // back as the start of an escape.
        if (byte == '\\') {
            text += "\\\\";
        } else if (sequence.length == 0 || byte < 0x20 || byte == 0x7F || (atAnEnd && isBlank(char(byte)))) {
            // Padded because reading takes exactly two digits: a tab at an end, byte 9, becomes
            // "\x09".
            text += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
        } else {
            text += path.sliced(at, sequence.length);
            at += sequence.length;
            continue;
        }
        ++at;
    }
    return QString::fromUtf8(text);
}

std::optional<QByteArray> PicturePathFromText(QStringView text)
{
    QByteArray path;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype backslash = text.indexOf(u'\\', at);
        path += text.sliced(at, (backslash < 0 ? text.size() : backslash) - at).toUtf8();
        if (backslash < 0)
            break;
        if (backslash + 1 < text.size() && text[backslash + 1] == u'\\') {
            path += '\\';
            at = backslash + 2;
            continue;
        }
        const QStringView escape = text.sliced(backslash, std::min<qsizetype>(4, text.size() - backslash));
        if (escape.size() < 4 || escape[1] != u'x')
            return std::nullopt;
        const int high = hexDigit(escape[2].unicode());
        const int low = hexDigit(escape[3].unicode());
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return std::nullopt;
        // One raw byte, not a character to encode: "\xe9" gives 14 * 16 + 9 = 233.
        path += char(high * 16 + low);
        at = backslash + 4;
    }
    return path;
}
