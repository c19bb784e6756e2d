#pragma once

#include <QByteArrayView>

// The character a valid UTF-8 sequence at bytes[at] encodes, and its length in bytes;
// length 0 where the bytes there are no valid UTF-8 (a stray or cut-off byte, a longer
// form than needed, a surrogate, beyond U+10FFFF). File names are bytes: both occur.
struct Utf8Sequence {
    char32_t character = 0;
    int length = 0;
};

inline Utf8Sequence Utf8SequenceAt(QByteArrayView bytes, qsizetype at)
{
    const auto lead = uchar(bytes[at]);
    if (lead < 0x80)
        return {lead, 1};
    int length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if (lead >= 0xC0 && lead < 0xE0)
        length = 2, value = lead & 0x1F, smallest = 0x80;
    else if (lead >= 0xE0 && lead < 0xF0)
        length = 3, value = lead & 0x0F, smallest = 0x800;
    else if (lead >= 0xF0 && lead < 0xF8)
        length = 4, value = lead & 0x07, smallest = 0x10000;
    if (length == 0 || at + length > bytes.size())
        return {};
    for (int i = 1; i < length; ++i) {
        const auto next = uchar(bytes[at + i]);
        if ((next & 0xC0) != 0x80)
            return {};
        value = (value << 6) | (next & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return {};
    return {value, length};
}
