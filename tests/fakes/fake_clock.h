#pragma once

#include "base/clock.h"

// A clock that stands still until the test moves it. advanceMs and advanceSecs let time
// pass; setNow sets the wall clock only, as a user or the network sets a clock, so a
// move of more than a day there is a step of the wall clock.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime now = QDateTime(QDate(2024, 1, 1), QTime(12, 0)))
        : m_now(std::move(now)) {}

    QDateTime now() const override { return m_now; }
    qint64 steadyMs() const override { return m_steadyMs; }

    void setNow(const QDateTime& now) { m_now = now; }
    void advanceMs(qint64 ms)
    {
        m_now = m_now.addMSecs(ms);
        m_steadyMs += ms;
    }
    void advanceSecs(qint64 seconds) { advanceMs(seconds * 1000); }

private:
    QDateTime m_now;
    qint64 m_steadyMs = 0;
};
