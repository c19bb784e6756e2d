/*
 * Builds the read-out texts; whole hours drop out of a span, so 3600000 ms gives "00:00/0".
 */
#include "timekeeping/stopwatch.h"

#include "timekeeping/format_date_time.h"

QString SpanText(qint64 ms)
{
    // Clamped first, since remainders of a negative span would be negative.
    ms = qMax<qint64>(ms, 0);
    const qint64 minutes = ms / 60000 % 60;
    const qint64 seconds = ms / 1000 % 60;
    return QString::number(minutes).rightJustified(2, u'0') + TimeSeparator
           + QString::number(seconds).rightJustified(2, u'0') + DateSeparator + QString::number(ms % 1000);
}

QString CountdownSetText(int minutes)
{
    return QString::number(minutes).rightJustified(2, u'0') + QStringLiteral(":00/00");
}
