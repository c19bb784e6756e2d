/*
 * Turns text into a 32-bit integer in one pass: sign, base prefix, then digits. The parser reports
 * failure as an empty optional, which StrToInt turns into a UserError.
 */
#include "base/integer_text.h"

#include "base/user_error.h"

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<qint32> ParseIntegerText(const QString& text)
{
    const QString s = text.trimmed();
    qsizetype pos = 0;
    bool negative = false;
    if (pos < s.size() && (s[pos] == u'-' || s[pos] == u'+')) {
        negative = s[pos] == u'-';
        ++pos;
    }

    int base = 10;
    // mid() past the end gives a shorter or empty text, so no length check is needed.
    if (s.mid(pos, 1) == u"$") {
        base = 16;
        pos += 1;
    } else if (s.mid(pos, 2) == u"0x" || s.mid(pos, 2) == u"0X") {
        base = 16;
        pos += 2;
    }
    // Stops "", "-" and "0x", which have no digits.
    if (pos == s.size())
        return std::nullopt;

    // Past 2^32 nothing can fit, so the accumulation stops there and never overflows.
    constexpr quint64 limit = quint64(1) << 32;
    quint64 magnitude = 0;
    for (; pos < s.size(); ++pos) {
        const int digit = hexDigit(s[pos]);
        // hexDigit also accepts letters, so the base check rejects "1A" as decimal.
        if (digit < 0 || digit >= base)
            return std::nullopt;
        magnitude = magnitude * quint64(base) + quint64(digit);
        if (magnitude >= limit)
            return std::nullopt;
    }

    // "$FFFFFFFF" becomes -1; a signed "-$1" takes the range check below instead.
    if (base == 16 && !negative)
        return qint32(quint32(magnitude));
    if (negative) {
        if (magnitude > quint64(1) << 31)
            return std::nullopt;
        // Negated in 64 bits, since 2147483648 itself does not fit in a qint32.
        return qint32(-qint64(magnitude));
    }
    if (magnitude > quint64(INT32_MAX))
        return std::nullopt;
    return qint32(magnitude);
}

int StrToInt(const QString& text)
{
    const std::optional<qint32> value = ParseIntegerText(text);
    if (!value)
        throw UserError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return *value;
}
