#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// What the system tells about one statistic it publishes.
struct StatisticInfo {
    QString name;         // backslash-separated, such as "KERNEL\CPUUsage"
    QString description;  // one line for the user; empty when the system gives none
    bool differentiate = false;  // a running counter: shown as its rise per second
};

// The system's named statistics, each a 32-bit value. A counter is kept in 64 bits by
// the source and handed out as its low 32 bits, so the difference of two readings, taken
// in wrapping 32-bit arithmetic, is the true rise even when the counter passes 2^32.
//
// A reading is a refresh: every value asked between two calls of beginRefresh comes from
// one read of the system's sources, and each source is read at most once per refresh,
// only when one of its statistics is asked for.
class StatisticsSource {
public:
    virtual ~StatisticsSource() = default;

    // Every statistic this machine publishes now, in the source's own order.
    virtual QList<StatisticInfo> statistics() = 0;

    // The description and counter flag of one statistic; nothing when the name is not
    // one this machine publishes.
    virtual std::optional<StatisticInfo> info(const QString& name) = 0;

    // Starts a new refresh: the next values asked come from a fresh read.
    virtual void beginRefresh() = 0;

    // The value of one statistic; nothing when the name is not published. A source that
    // fails to read gives 0 for its statistics. A statistic that exists but whose value is
    // no 32-bit number throws UserError "Invalid data type for '<name>'".
    virtual std::optional<qint32> value(const QString& name) = 0;
};
