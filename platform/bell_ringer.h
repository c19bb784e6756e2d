#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

struct BellRingingState;

// The desktop's bell through the event-sound library, rung on a thread of its own.
//
// The library waits on the sound server without bound (a stopped server holds its play
// call until the server goes on), and no caller of ring() may wait so: ring() returns at
// once. One bell rings at a time, each to its end, so that bells asked for together are
// heard one by one; while the server does not answer, at most MaxWaitingBells wait and
// later ones are dropped, rather than sounding all at once when it goes on. A connection
// the server dropped (it was restarted) is opened again for the next bell.
class BellRinger {
public:
    // The three beeps before a suspend and the battery update after the command.
    static constexpr int MaxWaitingBells = 4;

    // noBell runs, on the thread that made the ringer and through its event loop, for each
    // bell that could not be rung: no library, no sound server, no bell sound.
    explicit BellRinger(std::function<void()> noBell);
    ~BellRinger();

    BellRinger(const BellRinger&) = delete;
    BellRinger& operator=(const BellRinger&) = delete;

    void ring();

    // Runs `then` once every bell asked for so far has ended: at once when none is
    // waiting, else through the event loop, and after timeoutMs at the latest.
    void afterBells(std::function<void()> then, int timeoutMs);

private:
    struct Waiter {
        quint64 bell;  // runs once this many bells have ended
        quint64 id;
        std::function<void()> then;
    };

    void bellEnded(bool rang, quint64 ended);
    // Runs and forgets the waiters `due` picks.
    void runWaiters(const std::function<bool(const Waiter&)>& due);

    std::shared_ptr<BellRingingState> m_shared;
    std::thread m_thread;
    std::function<void()> m_noBell;
    quint64 m_asked = 0;  // bells taken since the start
    quint64 m_ended = 0;  // of them, the ones that have ended
    quint64 m_nextWaiter = 0;
    std::vector<Waiter> m_waiters;
    QObject m_inbox;  // receives, on the owner's thread, what the ringing thread sends back
};
