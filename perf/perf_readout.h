#pragma once

#include <QString>
#include <QtGlobal>

// The forms of the performance read-out, one per radio item of "&Performance Display
// (over Battery)": PerfO (or no item checked), PerfN, PerfK, PerfM.
enum class ReadoutForm { Off, Normal, Kilo, Mega };

// The rise of a counter per second between two samples. The difference is taken in
// wrapping signed 32-bit arithmetic, so a counter that passed 2^31 or 2^32 still gives
// its true rise, and one that fell gives a negative rate; it is divided by the interval
// and truncated toward zero. An interval below 1 second (the refresh then never runs)
// gives the difference itself.
qint32 RatePerSecond(qint32 sample, qint32 previousSample, int intervalSeconds);

// The read-out text of a value: decimal with a minus sign when negative, in Kilo a
// thousandth and "k", in Mega a millionth and "m", both truncated toward zero
// (999 -> "0k", -1999 -> "-1k"); Off gives the empty text.
QString FormatReadout(qint32 value, ReadoutForm form);
