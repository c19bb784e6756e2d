/*
 * Tests that one program runs per settings folder and that a later start reaches the running one.
 * A SingleInstance tries for its locks when constructed, isFirst() tells the result, and the locks
 * go when it is destroyed, so the tests steer ownership with scopes. startTwice() puts the first
 * instance on a thread with an event loop, asks it from the calling thread and counts the requests
 * that arrive. The last tests cover which places a user's locks may go to and which of those
 * directories are accepted.
 */
#include "platform/single_instance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Serves as both user and group id when a test, run as root, needs a second user.
constexpr uid_t NobodyId = 65534;

// A settings folder, and a lock directory of the test's own in place of the user's.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_locks.isValid());
    }
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    QStringList locks() const { return {m_locks.path()}; }

    // What startTwice() saw. The results are handed back rather than checked there, so that each
    // test can judge them with its own messages.
    struct LaterStart {
        bool firstWasFirst;
        bool laterWasFirst;
        bool laterAsked;
        int requests;  // that reached the running program within 5 s
    };
    // A program with the settings of folder() running on a thread of its own, as it would in
    // its own process, and a later start that asks it to show its window.
    LaterStart startTwice()
    {
        // Held by pointer so that it can be destroyed at a chosen moment, after its thread has
        // ended and before the function returns.
        auto first = std::make_unique<SingleInstance>(folder(), locks());
        const bool firstWasFirst = first->isFirst();
        QThread running;
        first->moveToThread(&running);
        // Counted on the running thread and read on this one, hence atomic.
        std::atomic<int> requests = 0;
        // A direct connection runs the lambda on the thread that emits, so the count rises at once
        // and needs no event loop on the test's thread.
        QObject::connect(first.get(), &SingleInstance::showRequested, first.get(), [&requests] { ++requests; },
                         Qt::DirectConnection);
        running.start();
        // Constructed only after the first has its locks, so which of the two is first does not
        // depend on thread timing.
        SingleInstance later(folder(), locks());
        const bool laterWasFirst = later.isFirst();
        const bool laterAsked = later.askRunningToShow();
        // askRunningToShow() may return before the signal has been emitted on the other thread, so
        // the count gets up to 5 s to leave zero.
        QDeadlineTimer deadline(5000);
        while (requests == 0 && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        // The thread must have ended before first is destroyed from here: a QObject may not be
        // deleted by one thread while another still handles its events.
        running.quit();
        running.wait();
        first.reset();
        return {firstWasFirst, laterWasFirst, laterAsked, requests};
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_locks;
};

TEST_F(SingleInstanceTest, OnePerFolder)
{
    SingleInstance first(folder(), locks());
    EXPECT_TRUE(first.isFirst());
    SingleInstance second(folder(), locks());
    EXPECT_FALSE(second.isFirst());
    // The path ends in "/./" and names the same folder, so the lock has to go by the folder and
    // not by how its path is spelled.
    SingleInstance byAnotherPath(folder() + QStringLiteral("./"), locks());
    EXPECT_FALSE(byAnotherPath.isFirst());

    QTemporaryDir elsewhere;
    SingleInstance other(elsewhere.path() + QLatin1Char('/'), locks());
    EXPECT_TRUE(other.isFirst()) << "another folder is another program";

    // The lock's file is the user's alone, in the lock directory, and the folder holds nothing.
    const QFileInfoList lockFiles = QDir(m_locks.path()).entryInfoList(QDir::Files | QDir::Hidden);
    // One file for first and one for other; second and byAnotherPath were kept out and add none.
    ASSERT_EQ(lockFiles.size(), 2);
    for (const QFileInfo& file : lockFiles)
        EXPECT_EQ(file.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner), 0)
            << qPrintable(file.fileName());
    EXPECT_TRUE(QDir(folder()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(SingleInstanceTest, TheLockGoesWithTheProgram)
{
    {
        SingleInstance first(folder(), locks());
        ASSERT_TRUE(first.isFirst());
    }
    // The scope above has destroyed the first instance, so its lock file must be gone as well as
    // the lock.
    EXPECT_TRUE(QDir(m_locks.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) << "the lock file was left";
    SingleInstance next(folder(), locks());
    EXPECT_TRUE(next.isFirst());
}

// A program started from the menu outlives us; it must not keep the folder locked.
TEST_F(SingleInstanceTest, AProgramWeStartedDoesNotHoldTheLock)
{
    // Declared outside the scope so that the child is still running when first is destroyed. If
    // the child had inherited an open descriptor that holds the lock, the lock would outlive first
    // and next would be kept out.
    QProcess child;
    {
        SingleInstance first(folder(), locks());
        ASSERT_TRUE(first.isFirst());
        child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        ASSERT_TRUE(child.waitForStarted());
    }
    SingleInstance next(folder(), locks());
    EXPECT_TRUE(next.isFirst());
    child.kill();
    child.waitForFinished();
}

TEST_F(SingleInstanceTest, ReadOnlyAndMissingFoldersAreLockedToo)
{
    // With no write permission nothing can be created in the folder, so the lock cannot depend on
    // a file there. Root is not bound by these bits.
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    SingleInstance first(folder(), locks());
    SingleInstance second(folder(), locks());
    // Given back before the checks, so that the temporary folder can be used and removed whatever
    // they find.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(first.isFirst());
    EXPECT_FALSE(second.isFirst());

    // Nothing creates cfg/nubo, so two starts must agree on a lock for a path that cannot be
    // resolved to an existing folder.
    const QString missing = folder() + QStringLiteral("cfg/nubo");
    SingleInstance firstMissing(missing, locks());
    SingleInstance secondMissing(missing, locks());
    EXPECT_TRUE(firstMissing.isFirst());
    EXPECT_FALSE(secondMissing.isFirst());
}

TEST_F(SingleInstanceTest, WithoutALockDirectoryTheProgramRuns)
{
    // With no directory to lock in, a start cannot see another one. Both then count as first, and
    // asking gives false since there is no channel to ask through.
    SingleInstance first(folder(), QStringList());
    SingleInstance second(folder(), QStringList());
    EXPECT_TRUE(first.isFirst());
    EXPECT_TRUE(second.isFirst()) << "nothing to tell by";
    EXPECT_FALSE(second.askRunningToShow());
}

// The running program listens on its own thread here, as it would in its own process.
TEST_F(SingleInstanceTest, ALaterStartAsksTheRunningOneToShowItsWindow)
{
    const LaterStart start = startTwice();
    ASSERT_TRUE(start.firstWasFirst);
    ASSERT_FALSE(start.laterWasFirst);
    EXPECT_TRUE(start.laterAsked);
    // Exactly one: a request that was delivered twice would fail here as well as one that was
    // lost.
    EXPECT_EQ(start.requests, 1);
}

// Another user who may read the settings folder does what it can: holds a lock on the
// folder, and listens on the name that earlier programs derived from the folder, answering
// "ok" to anyone. The user's program still starts, and its later start reaches it alone.
TEST_F(SingleInstanceTest, AnotherUserCanNeitherKeepTheProgramOutNorTakeItsChannel)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "becoming another user needs root";
    // QTemporaryDir makes a folder for its owner alone; these bits open it to reading by others,
    // which is the situation under test.
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                        | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                        | QFile::ExeOther));
    // The canonical path has no closing slash, and its bytes are what gets hashed. The name is
    // "nubo-" and the first 32 hex digits, 37 bytes in all.
    const QByteArray folderName = QFile::encodeName(QDir(folder()).canonicalPath());
    const QByteArray guessedName =
        "nubo-" + QCryptographicHash::hash(folderName, QCryptographicHash::Sha256).toHex().left(32);

    // The test ends the child by closing control, and the child tells its state and its callers
    // through report.
    int control[2];
    int report[2];
    ASSERT_EQ(::pipe(control), 0);
    ASSERT_EQ(::pipe(report), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    // The child closes its copy of control's write end first; while that copy was open, the test's
    // close would give no hang-up and the child would never end.
    if (other == 0) {
        ::close(control[1]);
        ::close(report[0]);
        // Opened before the privileges are dropped, so it does not matter whether the other user
        // could reach the folder through its parent directories.
        const int folderFd = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // The first byte of sun_path stays zero, which puts the name in Linux's abstract
        // namespace, where no file is made.
        std::memcpy(address.sun_path + 1, guessedName.constData(), std::size_t(guessedName.size()));
        // An abstract name is not ended by a zero byte; the length alone ends it, so it counts the
        // leading zero and the 37 bytes of the name and nothing more.
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(guessedName.size()));
        // The groups go before the user id, since after setuid() the process may no longer change
        // them. The chain stops at the first failure, and the child then reports "E".
        const bool squatting = ::setgroups(0, nullptr) == 0 && ::setgid(NobodyId) == 0 && ::setuid(NobodyId) == 0
                               && folderFd >= 0 && ::flock(folderFd, LOCK_EX | LOCK_NB) == 0
                               && ::bind(listener, reinterpret_cast<const sockaddr*>(&address), length) == 0
                               && ::listen(listener, 8) == 0;
        (void)::write(report[1], squatting ? "R" : "E", 1);
        // Until the test closes the control pipe: "ok" to every caller, and an "A" for each.
        for (;;) {
            // The test never writes to control, so any event on it is the hang-up, which poll()
            // reports even though only POLLIN was asked for.
            pollfd events[2] = {{control[0], POLLIN, 0}, {listener, POLLIN, 0}};
            if (::poll(events, 2, -1) < 0 || events[0].revents != 0)
                ::_exit(0);
            // A caller is counted as soon as it connects, whatever it sends.
            const int caller = ::accept(listener, nullptr, nullptr);
            if (caller >= 0) {
                (void)::write(caller, "ok\n", 3);
                ::close(caller);
                (void)::write(report[1], "A", 1);
            }
        }
    }
    ::close(control[0]);
    ::close(report[1]);
    char ready = 0;
    // Blocks until the child has its lock and its listener, so startTwice() cannot run too early.
    // A child that died gives 0 bytes and fails here instead of hanging.
    ASSERT_EQ(::read(report[0], &ready, 1), 1);
    ASSERT_EQ(ready, 'R') << "the other user could not lock the folder or listen";

    const LaterStart start = startTwice();
    EXPECT_TRUE(start.firstWasFirst) << "another user's lock on the folder kept the program out";
    EXPECT_FALSE(start.laterWasFirst);
    EXPECT_TRUE(start.laterAsked);
    EXPECT_EQ(start.requests, 1) << "the later start did not reach the running program";

    ::close(control[1]);
    // With control closed the child exits, and that closes the last write end of report. read()
    // then returns 0 and the loop ends; an "A" read before that is a call that went to the wrong
    // listener.
    QByteArray calls;
    char byte = 0;
    while (::read(report[0], &byte, 1) == 1)
        calls += byte;
    ::close(report[0]);
    ::waitpid(other, nullptr, 0);
    EXPECT_EQ(calls, QByteArray()) << "the later start talked to the other user's listener";
}

// A program that took its locks before the user's runtime directory was made, or after it
// went, keeps out a start that finds it, and the other way round.
TEST_F(SingleInstanceTest, AProgramHoldingTheLocksOfEitherPlaceKeepsTheOtherOut)
{
    QTemporaryDir runtime;
    // The order is that of a user who has a runtime directory: that one first, the fallback after
    // it.
    const QStringList both{runtime.path(), m_locks.path()};
    {
        SingleInstance withoutRuntime(folder(), locks());
        ASSERT_TRUE(withoutRuntime.isFirst());
        // The runtime directory is free here and only the second place is taken. One lock that is
        // held must be enough to keep the start out.
        SingleInstance withRuntime(folder(), both);
        EXPECT_FALSE(withRuntime.isFirst());
    }
    {
        SingleInstance withRuntime(folder(), both);
        ASSERT_TRUE(withRuntime.isFirst());
        SingleInstance runtimeGone(folder(), locks());
        EXPECT_FALSE(runtimeGone.isFirst());
        // Shows that withRuntime holds the lock in the runtime directory too, and not just the one
        // it shares with runtimeGone.
        SingleInstance onlyRuntime(folder(), {runtime.path()});
        EXPECT_FALSE(onlyRuntime.isFirst());
    }
    EXPECT_TRUE(QDir(runtime.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QDir(m_locks.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        << "a start that was kept out left a lock file, or the program did";
    // The refused starts must have let go of what they had already locked, or this one would be
    // kept out.
    SingleInstance next(folder(), both);
    EXPECT_TRUE(next.isFirst());
}

// The places come from the user's id and the password database, never from the
// environment, which a start through su or sudo changes.
TEST(UserLockPlaces, AreTheSameWhateverTheEnvironment)
{
    const UserLockPlaces before = UserLockPlacesOfThisUser();
    QTemporaryDir elsewhere;
    // Read before the change, so that later tests in this process get the values back.
    const QByteArray saved[] = {qgetenv("HOME"), qgetenv("XDG_RUNTIME_DIR"), qgetenv("XDG_CACHE_HOME")};
    qputenv("HOME", QFile::encodeName(elsewhere.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(elsewhere.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(elsewhere.path()));
    const UserLockPlaces after = UserLockPlacesOfThisUser();
    qputenv("HOME", saved[0]);
    qputenv("XDG_RUNTIME_DIR", saved[1]);
    qputenv("XDG_CACHE_HOME", saved[2]);
    EXPECT_EQ(after.runtimeDirectory, before.runtimeDirectory);
    EXPECT_EQ(after.homeDirectory, before.homeDirectory);
    // These two are built from the effective user id alone, so they can be given in full; the home
    // directory depends on the machine and is only compared.
    EXPECT_EQ(before.runtimeDirectory, QStringLiteral("/run/user/%1").arg(::geteuid()));
    EXPECT_EQ(before.temporaryFolder, QStringLiteral("/tmp/nubo-%1").arg(::geteuid()));
    EXPECT_FALSE(before.homeDirectory.startsWith(elsewhere.path()));
}

TEST(PrivateLockDirectories, OnlyDirectoriesNoOneElseMayEnter)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString runtime = root.filePath(QStringLiteral("run"));
    const QString home = root.filePath(QStringLiteral("home"));
    const QString cache = home + QStringLiteral("/.cache/nubo");
    const QString temporary = root.filePath(QStringLiteral("tmp/nubo-1000"));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("tmp"))));
    // The mask drops the file type and keeps the permission bits. A path that does not exist gives
    // 0, which fails a comparison with 0700.
    auto modeOf = [](const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0u;
    };
    const UserLockPlaces places{runtime, home, temporary};

    ASSERT_EQ(::mkdir(QFile::encodeName(runtime).constData(), 0700), 0);
    // The runtime directory is taken as it is found, while the cache folder is created along with
    // its parents, home included. The temporary folder is left out as long as the cache can be
    // used.
    EXPECT_EQ(PrivateLockDirectories(places), (QStringList{runtime, cache}));
    EXPECT_EQ(modeOf(cache), 0700u);
    EXPECT_EQ(modeOf(home + QStringLiteral("/.cache")), 0700u) << "the missing cache folder is made private as well";

    // A runtime directory open to others is refused and stays as it is, unlike the cache folder,
    // whose mode is set right further down.
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0755), 0);
    EXPECT_EQ(PrivateLockDirectories(places), QStringList{cache}) << "a runtime directory others may enter";
    EXPECT_EQ(PrivateLockDirectories({QStringLiteral("run"), home, temporary}), QStringList{cache}) << "a relative path";

    ASSERT_EQ(::chmod(QFile::encodeName(cache).constData(), 0755), 0);
    EXPECT_EQ(PrivateLockDirectories(places), QStringList{cache});
    EXPECT_EQ(modeOf(cache), 0700u) << "Nubo's own folder is closed again";

    // The link's target does not exist, so no folder can be made below it. With no runtime
    // directory either, the temporary folder is what remains.
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("elsewhere")), root.filePath(QStringLiteral("linked"))));
    EXPECT_EQ(PrivateLockDirectories({QString(), root.filePath(QStringLiteral("linked/x")), temporary}),
              QStringList{temporary})
        << "a home that cannot hold the folder";
    EXPECT_EQ(modeOf(temporary), 0700u);

    // Giving a directory away needs root. The mode is put back to 0700 first, so that the owner is
    // the only ground for refusing it.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
        ASSERT_EQ(::chown(QFile::encodeName(runtime).constData(), NobodyId, NobodyId), 0);
        EXPECT_EQ(PrivateLockDirectories(places), QStringList{cache}) << "another user's runtime directory";
        ASSERT_EQ(::chown(QFile::encodeName(cache).constData(), NobodyId, NobodyId), 0);
        ASSERT_EQ(::chown(QFile::encodeName(temporary).constData(), NobodyId, NobodyId), 0);
        // All three places now belong to the other user, so the answer is an empty list, with
        // which a SingleInstance runs without locks.
        EXPECT_EQ(PrivateLockDirectories(places), QStringList()) << "another user's folders";
    }
}

} // namespace
