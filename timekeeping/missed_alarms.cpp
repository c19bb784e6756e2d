/*
 * Collects alarms that passed without ringing and builds one message from them. A sleep or a clock
 * jump opens the collection, passed() fills it, and takeReport() yields the text and closes it,
 * but only once a resume or the jump has released it.
 */
#include "timekeeping/missed_alarms.h"

#include "base/date_time.h"
#include "timekeeping/format_date_time.h"

#include <algorithm>
#include <cmath>

void MissedAlarms::sleeping(double now)
{
    m_cause = Cause::Sleep;
    m_collecting = true;
    m_resumed = false;
    m_sleptAt = now;
    m_missed.clear();
}

void MissedAlarms::resumed()
{
    // A resume with no sleep noted before it releases nothing.
    m_resumed = m_collecting;
}

void MissedAlarms::clockMovedAhead(double from)
{
    if (m_collecting) {
        // A jump during a collection keeps the alarms gathered so far and the earlier start.
        m_sleptAt = std::min(m_sleptAt, from);
    } else {
        m_missed.clear();
        m_sleptAt = from;
    }
    m_cause = Cause::ClockJump;
    m_collecting = true;
    m_resumed = true;
}

void MissedAlarms::passed(int slot, double firstDue, double lastDue, const QString& message)
{
    if (!m_collecting || lastDue < m_sleptAt)
        return;
    // Of the times of a daily alarm, the first one after the sleep began is told.
    const double due = firstDue >= m_sleptAt ? firstDue : firstDue + std::ceil(m_sleptAt - firstDue);
    // Each slot is told once per report, with its first entry.
    const bool told = std::any_of(m_missed.begin(), m_missed.end(), [slot](const Missed& missed) { return missed.slot == slot; });
    // With the sleep begun at 100.5 and a daily alarm due from 98.25 to 101.25, ceil(2.25) adds 3
    // days and gives 101.25; lastDue caps the result.
    if (!told)
        m_missed.push_back({slot, std::min(due, lastDue), message});
}

QString MissedAlarms::takeReport()
{
    if (!m_resumed)
        return {};
    m_collecting = false;
    m_resumed = false;
    if (m_missed.empty())
        return {};
    std::sort(m_missed.begin(), m_missed.end(), [](const Missed& a, const Missed& b) { return a.due < b.due; });
    const bool one = m_missed.size() == 1;
    QString report;
    if (m_cause == Cause::Sleep)
        report = one ? QStringLiteral("An alarm passed while the computer was asleep:")
                     : QStringLiteral("Alarms passed while the computer was asleep:");
    else
        report = one ? QStringLiteral("An alarm passed when the clock jumped ahead:")
                     : QStringLiteral("Alarms passed when the clock jumped ahead:");
    for (const Missed& missed : m_missed) {
        report += QStringLiteral("\nAlarm %1 at %2").arg(missed.slot).arg(TipDateTime(ToQDateTime(missed.due)));
        if (!missed.message.isEmpty())
            report += QStringLiteral(": ") + missed.message;
    }
    m_missed.clear();
    return report;
}
