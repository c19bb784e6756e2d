#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The integer rule shared by the settings file and the number prompts: decimal with an
// optional sign, or hexadecimal after "$", "0x" or "0X" (the sign, if any, comes
// first). Surrounding blanks are ignored. A hexadecimal text of up to eight digits is
// taken as the 32-bit pattern, so "$8000000F" is the system colour -2147483633. Empty
// text, garbage and values outside 32 bits give nullopt.
std::optional<qint32> ParseIntegerText(const QString& text);

// The conversion of a number prompt's text by the same rule; text that is not an integer
// raises UserError "'<text>' is not a valid integer value".
int StrToInt(const QString& text);
