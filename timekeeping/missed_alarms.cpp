#include "timekeeping/missed_alarms.h"

#include "base/date_time.h"
#include "timekeeping/format_date_time.h"

#include <algorithm>

void MissedAlarms::sleeping(double now)
{
    m_collecting = true;
    m_resumed = false;
    m_sleptAt = now;
    m_missed.clear();
}

void MissedAlarms::resumed()
{
    m_resumed = m_collecting;
}

void MissedAlarms::passed(int slot, double due, const QString& message)
{
    if (!m_collecting || due < m_sleptAt)
        return;
    // A daily alarm after a sleep of days passes once per tick and day: told once.
    const bool told = std::any_of(m_missed.begin(), m_missed.end(), [slot](const Missed& missed) { return missed.slot == slot; });
    if (!told)
        m_missed.push_back({slot, due, message});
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
    QString report = m_missed.size() == 1 ? QStringLiteral("An alarm passed while the computer was asleep:")
                                          : QStringLiteral("Alarms passed while the computer was asleep:");
    for (const Missed& missed : m_missed) {
        report += QStringLiteral("\nAlarm %1 at %2").arg(missed.slot).arg(TipDateTime(ToQDateTime(missed.due)));
        if (!missed.message.isEmpty())
            report += QStringLiteral(": ") + missed.message;
    }
    m_missed.clear();
    return report;
}
