#pragma once

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Runs one job at a time on a thread of its own, which ends with the job, so no thread
// sits idle between jobs. The job's result is handed back on the GUI thread by a queued
// call. The job reads `cancelled` and should end soon once it is set.
//
// The destructor sets `cancelled` and waits for a running job at most `exitBound`: a job
// stuck in the system (a hung network file system) is left to end on its own, and its
// result is dropped. So a job must own what it uses (values, shared pointers), never
// refer to the object that started it.
class WorkerThread {
public:
    explicit WorkerThread(std::chrono::milliseconds exitBound);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts `job` unless one is running (then returns false). `done` gets its result on
    // the GUI thread, unless this object has been destroyed by then.
    template <typename Result>
    bool run(std::function<Result(const std::atomic<bool>& cancelled)> job, std::function<void(Result)> done)
    {
        return start([job = std::move(job), done = std::move(done)](const std::atomic<bool>& cancelled) {
            auto result = std::make_shared<Result>(job(cancelled));
            return std::function<void()>([done, result] { done(std::move(*result)); });
        });
    }

    // A job runs, or its result waits to be handed back.
    bool busy() const { return m_busy; }

private:
    using Job = std::function<std::function<void()>(const std::atomic<bool>& cancelled)>;
    // What the thread shares with this object, and keeps when this object is gone.
    struct Shared {
        std::mutex mutex;
        std::condition_variable finished;
        QObject* receiver = nullptr;  // null once this object is being destroyed
        bool running = false;
        std::atomic<bool> cancelled{false};
    };

    bool start(Job job);

    std::chrono::milliseconds m_exitBound;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    QObject m_receiver;
    std::thread m_thread;
    bool m_busy = false;
};
