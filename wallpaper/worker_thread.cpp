#include "wallpaper/worker_thread.h"

WorkerThread::WorkerThread(std::chrono::milliseconds exitBound)
    : m_exitBound(exitBound)
{
    m_shared->receiver = &m_receiver;
}

WorkerThread::~WorkerThread()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->receiver = nullptr;
    m_shared->cancelled = true;
    const bool ended = m_shared->finished.wait_for(lock, m_exitBound, [this] { return !m_shared->running; });
    lock.unlock();
    if (!m_thread.joinable())
        return;
    if (ended)
        m_thread.join();
    else
        m_thread.detach();
}

bool WorkerThread::start(Job job)
{
    if (m_busy)
        return false;
    // The thread of the previous job has handed its result back, so it has ended or is
    // about to.
    if (m_thread.joinable())
        m_thread.join();
    m_busy = true;
    m_shared->running = true;
    m_thread = std::thread([shared = m_shared, job = std::move(job), this] {
        std::function<void()> handBack = job(shared->cancelled);
        const std::lock_guard lock(shared->mutex);
        if (shared->receiver) {
            // Queued to the receiver, which lives on the GUI thread; posted events of a
            // receiver that is destroyed are dropped with it.
            QMetaObject::invokeMethod(
                shared->receiver,
                [this, handBack = std::move(handBack)] {
                    m_busy = false;
                    handBack();
                },
                Qt::QueuedConnection);
        }
        shared->running = false;
        shared->finished.notify_all();
    });
    return true;
}
