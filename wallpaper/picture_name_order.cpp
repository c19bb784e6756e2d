#include "wallpaper/picture_name_order.h"

#include "wallpaper/utf8_sequence.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <cstring>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The character at `at`, which moves past it: a UTF-8 sequence, or one byte read as
// Latin-1 where the bytes are no valid UTF-8.
char32_t nextCharacter(QByteArrayView name, qsizetype& at)
{
    const Utf8Sequence sequence = Utf8SequenceAt(name, at);
    if (sequence.length == 0)
        return uchar(name[at++]);
    at += sequence.length;
    return sequence.character;
}

// The letter a character counts as: without its accents and its case. A dot comes
// before every other character, so that "img2.jpg" comes before "img2 copy.jpg".
char32_t baseLetter(char32_t c)
{
    if (c == '.')
        return 0;
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
    while (QChar::decompositionTag(c) == QChar::Canonical) {
        const QString parts = QChar::decomposition(c);
        c = parts.size() > 1 && parts[0].isHighSurrogate() ? QChar::surrogateToUcs4(parts[0], parts[1])
                                                            : char32_t(parts[0].unicode());
    }
    return QChar::toCaseFolded(c);
}

// Compares the runs of digits that begin at a[i] and b[j] by their numbers, however
// long, and moves past them.
int compareNumbers(QByteArrayView a, qsizetype& i, QByteArrayView b, qsizetype& j)
{
    const auto digitsAt = [](QByteArrayView name, qsizetype& at) {
        while (at < name.size() && name[at] == '0')
            ++at;
        const qsizetype first = at;
        while (at < name.size() && isDigit(name[at]))
            ++at;
        return name.sliced(first, at - first);
    };
    const QByteArrayView x = digitsAt(a, i);
    const QByteArrayView y = digitsAt(b, j);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.isEmpty() ? 0 : std::memcmp(x.data(), y.data(), std::size_t(x.size()));
}

int compareBytes(QByteArrayView a, QByteArrayView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    if (const int bytes = common == 0 ? 0 : std::memcmp(a.data(), b.data(), std::size_t(common)))
        return bytes;
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace

int ComparePictureNames(QByteArrayView a, QByteArrayView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            if (const int numbers = compareNumbers(a, i, b, j))
                return numbers;
            continue;
        }
        // A run of digits meets another character: no letter counts as a digit, so its
        // first digit decides, as the number would.
        const char32_t x = baseLetter(nextCharacter(a, i));
        const char32_t y = baseLetter(nextCharacter(b, j));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return compareBytes(a, b);
}
