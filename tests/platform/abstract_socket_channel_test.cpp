#include "platform/abstract_socket_channel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QString>
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int AskTimeoutMs = 1000;

// A name no other test run uses at the same time.
QByteArray uniqueName(const char* what)
{
    return "nubo-test-" + QByteArray(what) + '-' + QByteArray::number(::getpid());
}

// Serves the listener's event loop until `done` holds or five seconds have passed.
bool serveUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Asks from another thread, as a later program would, while this one serves the listener.
bool askWhileServing(const QByteArray& name)
{
    std::atomic<int> answer = -1;
    std::thread asker([&] { answer = AskAbstractSocketListener(name, AskTimeoutMs) ? 1 : 0; });
    serveUntil([&] { return answer >= 0; });
    asker.join();
    return answer == 1;
}

TEST(AbstractSocketChannel, TheSameUserIsAnsweredAndEachAskIsOneRequest)
{
    AbstractSocketListener listener;
    int requests = 0;
    QObject::connect(&listener, &AbstractSocketListener::requested, [&requests] { ++requests; });
    ASSERT_TRUE(listener.listen(uniqueName("same-user")));

    EXPECT_TRUE(askWhileServing(uniqueName("same-user")));
    EXPECT_TRUE(askWhileServing(uniqueName("same-user")));
    EXPECT_EQ(requests, 2);
}

TEST(AbstractSocketChannel, ANameListenedOnIsTakenUntilItsListenerEnds)
{
    const QByteArray name = uniqueName("taken");
    {
        AbstractSocketListener first;
        ASSERT_TRUE(first.listen(name));
        AbstractSocketListener second;
        EXPECT_FALSE(second.listen(name));
    }
    EXPECT_FALSE(AskAbstractSocketListener(name, AskTimeoutMs)) << "nobody listens any more";
    AbstractSocketListener next;
    EXPECT_TRUE(next.listen(name));
}

TEST(AbstractSocketChannel, NamesThatCannotBeAddressedAreRefused)
{
    AbstractSocketListener listener;
    EXPECT_FALSE(listener.listen(QByteArray()));
    EXPECT_FALSE(listener.listen(QByteArray(200, 'x')));
    EXPECT_FALSE(AskAbstractSocketListener(QByteArray(200, 'x'), AskTimeoutMs));
}

// A program that holds the name but never answers (stopped, or hung) must not hold up the
// one that asks beyond its timeout.
TEST(AbstractSocketChannel, AListenerThatNeverAnswersIsGivenUpOn)
{
    const QByteArray name = uniqueName("silent");
    const int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(silent, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.constData(), std::size_t(name.size()));
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(name.size()));
    ASSERT_EQ(::bind(silent, reinterpret_cast<const sockaddr*>(&address), length), 0);
    ASSERT_EQ(::listen(silent, 1), 0);

    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(AskAbstractSocketListener(name, 200));
    EXPECT_LT(elapsed.elapsed(), 5000) << "the wait is bounded by the timeout";
    ::close(silent);
}

TEST(AbstractSocketChannel, AnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "becoming another user needs root";
    const QByteArray name = uniqueName("other-user");
    AbstractSocketListener listener;
    int requests = 0;
    QObject::connect(&listener, &AbstractSocketListener::requested, [&requests] { ++requests; });
    ASSERT_TRUE(listener.listen(name));

    constexpr uid_t Nobody = 65534;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(2);
        ::_exit(AskAbstractSocketListener(name, AskTimeoutMs) ? 0 : 1);
    }
    int status = -1;
    bool ended = false;
    ASSERT_TRUE(serveUntil([&] { return ended = ended || ::waitpid(child, &status, WNOHANG) == child; }));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "0: answered ok, 2: could not become nobody";
    EXPECT_EQ(requests, 0);
}

} // namespace
