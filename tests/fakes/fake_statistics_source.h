/*
 * Stands in for a source of system statistics, with a map holding the entries by name and a
 * separate list holding their order. A test calls add first, then changes entries with setValue or
 * setWrongType, and later checks the refresh count and the log of names read.
 */
#pragma once

#include "base/user_error.h"
#include "platform/statistics_source.h"

#include <QMap>
#include <QStringList>

// Statistics whose values the test sets. A statistic marked as a wrong type throws the
// source's type error when its value is read. Reads and refreshes are counted.
class FakeStatisticsSource final : public StatisticsSource {
public:
    void add(const QString& name, qint32 value, bool differentiate = false, const QString& description = {})
    {
        // Adding a known name again replaces the whole entry, clears its wrong-type mark and moves
        // it to the end of the order.
        m_statistics[name] = {{name, description, differentiate}, value, false};
        m_order.removeAll(name);
        m_order.append(name);
    }
    // Expects a name already added: the map would create an unknown one, but statistics() would
    // not list it.
    void setValue(const QString& name, qint32 value) { m_statistics[name].value = value; }
    void setWrongType(const QString& name) { m_statistics[name].wrongType = true; }

    QList<StatisticInfo> statistics() override
    {
        QList<StatisticInfo> list;
        for (const QString& name : m_order)
            list.append(m_statistics[name].info);
        return list;
    }

    std::optional<StatisticInfo> info(const QString& name) override
    {
        if (!m_statistics.contains(name))
            return std::nullopt;
        return m_statistics[name].info;
    }

    void beginRefresh() override { ++m_refreshes; }

    std::optional<qint32> value(const QString& name) override
    {
        // Logged before the checks, so unknown and wrong-type names count as reads too.
        m_reads.append(name);
        if (!m_statistics.contains(name))
            return std::nullopt;
        if (m_statistics[name].wrongType)
            throw UserError(QStringLiteral("Invalid data type for '%1'").arg(name));
        return m_statistics[name].value;
    }

    int refreshes() const { return m_refreshes; }
    const QStringList& reads() const { return m_reads; }
    void clearReads() { m_reads.clear(); }

private:
    struct Entry {
        StatisticInfo info;
        qint32 value = 0;
        bool wrongType = false;
    };
    QMap<QString, Entry> m_statistics;
    QStringList m_order;
    QStringList m_reads;
    int m_refreshes = 0;
};
