#include "platform/bell_ringer.h"

#include "base/user_error.h"
#include "platform/sound_libraries.h"

#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// A bell lasts a fraction of a second; one that has not ended by then will not be waited for.
constexpr auto LongestBell = std::chrono::seconds(5);
// What the owner waits for a ringing thread stuck in the library before leaving it.
constexpr auto LongestGoodbye = std::chrono::seconds(1);

} // namespace

// What the owner and the ringing thread share, under its mutex; it lives as long as either.
struct BellRingingState {
    std::mutex mutex;
    std::condition_variable wake;
    int waiting = 0;        // bells asked for that have not begun
    bool stopping = false;  // the owner goes
    bool stopped = false;   // the ringing thread has ended
    // The bell ringing now, marked ended by the library's own thread.
    quint32 ringing = 0;
    bool ringingEnded = false;
    int ringingError = CA_SUCCESS;
    // Sends the ringing thread's news to the owner: whether a bell rang, and how many have
    // ended. Cleared when the owner goes.
    std::function<void(bool rang, quint64 ended)> report;
};

namespace {

void bellEnded(ca_context*, uint32_t id, int error, void* userdata)
{
    auto* shared = static_cast<BellRingingState*>(userdata);
    {
        std::lock_guard lock(shared->mutex);
        if (id != shared->ringing)
            return;
        shared->ringingEnded = true;
        shared->ringingError = error;
    }
    shared->wake.notify_all();
}

ca_context* openContext(const CanberraLibrary& canberra)
{
    ca_context* context = nullptr;
    if (canberra.create(&context) != CA_SUCCESS)
        return nullptr;
    canberra.changeProps(context, CA_PROP_APPLICATION_NAME, "Nubo", CA_PROP_APPLICATION_ID, "nubo", nullptr);
    if (canberra.open(context) != CA_SUCCESS) {
        canberra.destroy(context);
        return nullptr;
    }
    return context;
}

int play(const CanberraLibrary& canberra, ca_context* context, quint32 id, BellRingingState& shared)
{
    ca_proplist* properties = nullptr;
    if (canberra.proplistCreate(&properties) != CA_SUCCESS)
        return CA_ERROR_OOM;
    canberra.proplistSets(properties, CA_PROP_EVENT_ID, "bell-window-system");
    canberra.proplistSets(properties, CA_PROP_EVENT_DESCRIPTION, "Bell");
    const int result = canberra.playFull(context, id, properties, bellEnded, &shared);
    canberra.proplistDestroy(properties);
    return result;
}

// Rings one bell and waits for its end; false when none could be rung. The context is
// opened here and kept; one that fails (a server that was restarted dropped it) is opened
// again, once.
bool ringOne(ca_context*& context, quint32 id, BellRingingState& shared)
{
    const CanberraLibrary* canberra = nullptr;
    try {
        canberra = &Canberra();
    } catch (const UserError&) {
        return false;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!context && !(context = openContext(*canberra)))
            return false;
        {
            std::lock_guard lock(shared.mutex);
            shared.ringing = id;
            shared.ringingEnded = false;
        }
        if (play(*canberra, context, id, shared) == CA_SUCCESS) {
            std::unique_lock lock(shared.mutex);
            shared.wake.wait_for(lock, LongestBell, [&] { return shared.ringingEnded || shared.stopping; });
            // Cut off by the server going away: the next bell needs a new connection.
            const bool cut = shared.ringingEnded && shared.ringingError != CA_SUCCESS
                             && shared.ringingError != CA_ERROR_CANCELED;
            lock.unlock();
            if (cut) {
                canberra->destroy(context);
                context = nullptr;
            }
            return true;
        }
        canberra->destroy(context);
        context = nullptr;
    }
    return false;
}

void ringBells(std::shared_ptr<BellRingingState> shared)
{
    ca_context* context = nullptr;
    quint32 id = 0;
    quint64 ended = 0;
    for (;;) {
        {
            std::unique_lock lock(shared->mutex);
            shared->wake.wait(lock, [&] { return shared->waiting > 0 || shared->stopping; });
            if (shared->stopping)
                break;
            --shared->waiting;
        }
        const bool rang = ringOne(context, ++id, *shared);
        ++ended;
        std::lock_guard lock(shared->mutex);
        if (shared->report)
            shared->report(rang, ended);
    }
    if (context)
        Canberra().destroy(context);
    {
        std::lock_guard lock(shared->mutex);
        shared->stopped = true;
    }
    shared->wake.notify_all();
}

} // namespace

BellRinger::BellRinger(std::function<void()> noBell)
    : m_shared(std::make_shared<BellRingingState>())
    , m_noBell(std::move(noBell))
{
    m_shared->report = [this](bool rang, quint64 ended) {
        QMetaObject::invokeMethod(&m_inbox, [this, rang, ended] { bellEnded(rang, ended); }, Qt::QueuedConnection);
    };
}

BellRinger::~BellRinger()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->report = nullptr;
    m_shared->stopping = true;
    lock.unlock();
    m_shared->wake.notify_all();
    if (!m_thread.joinable())
        return;
    lock.lock();
    const bool stopped = m_shared->wake.wait_for(lock, LongestGoodbye, [this] { return m_shared->stopped; });
    lock.unlock();
    // A thread stuck in the library on a server that does not answer holds the shared
    // state alone; the end of the program ends it.
    if (stopped)
        m_thread.join();
    else
        m_thread.detach();
}

void BellRinger::ring()
{
    if (m_asked - m_ended >= MaxWaitingBells)
        return;
    ++m_asked;
    {
        std::lock_guard lock(m_shared->mutex);
        ++m_shared->waiting;
    }
    m_shared->wake.notify_all();
    if (!m_thread.joinable())
        m_thread = std::thread(ringBells, m_shared);
}

void BellRinger::afterBells(std::function<void()> then, int timeoutMs)
{
    if (m_ended == m_asked) {
        then();
        return;
    }
    const quint64 id = ++m_nextWaiter;
    m_waiters.push_back({m_asked, id, std::move(then)});
    QTimer::singleShot(timeoutMs, &m_inbox, [this, id] { runWaiters([id](const Waiter& w) { return w.id == id; }); });
}

void BellRinger::bellEnded(bool rang, quint64 ended)
{
    m_ended = ended;
    if (!rang && m_noBell)
        m_noBell();
    runWaiters([this](const Waiter& w) { return w.bell <= m_ended; });
}

void BellRinger::runWaiters(const std::function<bool(const Waiter&)>& due)
{
    std::vector<std::function<void()>> toRun;
    for (auto it = m_waiters.begin(); it != m_waiters.end();) {
        if (due(*it)) {
            toRun.push_back(std::move(it->then));
            it = m_waiters.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& then : toRun)
        then();
}
