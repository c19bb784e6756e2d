#pragma once

#include <QString>
#include <QtGlobal>

// The stopwatch and countdown read-out when either starts, on R, and at zero.
inline const QString ResetText = QStringLiteral("00:00/00");

// A span as the read-out shows it: minutes of the hour and seconds in two digits, then
// the milliseconds without leading zeros: 61 min 5.042 s -> "01:05/42". A negative span
// (the system clock set back) shows as 0.
QString SpanText(qint64 ms);

// The read-out after the countdown length is set: 5 -> "05:00/00", 12 -> "12:00/00".
QString CountdownSetText(int minutes);

// Spans are measured between instants (milliseconds since 1970 UTC), not on the local
// wall clock, so a daylight-saving change does not add or take away an hour.
struct Stopwatch {
    bool running = false;
    qint64 startMs = 0;        // the last start or reset
    qint64 accumulatedMs = 0;  // counted before the last start

    qint64 elapsedMs(qint64 nowMs) const { return nowMs - startMs + accumulatedMs; }

    // S: start, or stop and keep the time counted so far.
    void startStop(qint64 nowMs)
    {
        if (running)
            accumulatedMs += nowMs - startMs;
        else
            startMs = nowMs;
        running = !running;
    }
    // R: count from zero from now on, running or not.
    void reset(qint64 nowMs)
    {
        startMs = nowMs;
        accumulatedMs = 0;
    }
    void stop()
    {
        running = false;
        accumulatedMs = 0;
    }
};

struct Countdown {
    static constexpr int MaxMinutes = 59;
    static constexpr qint64 ZeroWithinMs = 200;

    bool running = false;
    qint64 endMs = 0;      // 0 when none
    int minutes = 0;       // as last set; 0 or less: none
    bool atZero = false;   // the read-out shows zero; the bell rings at the next tick

    void start(qint64 nowMs)
    {
        running = true;
        atZero = false;
        endMs = nowMs + qint64(minutes) * 60 * 1000;
    }
    void stop()
    {
        running = false;
        atZero = false;
        endMs = 0;
    }
};
