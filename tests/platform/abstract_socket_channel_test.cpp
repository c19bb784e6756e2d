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
#include <csignal>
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

// A listener on `name` made without the channel's own code; -1 when it cannot be made.
int rawListener(const QByteArray& name)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.constData(), std::size_t(name.size()));
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(name.size()));
    if (socket < 0 || ::bind(socket, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(socket, 8) != 0)
        return -1;
    return socket;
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
    const int silent = rawListener(name);
    ASSERT_GE(silent, 0);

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

// Anyone may listen on a name before the program that means to: an asker talks to a
// listener of its own user only, whatever it answers.
TEST(AbstractSocketChannel, AListenerOfAnotherUserIsNotTalkedTo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "becoming another user needs root";
    const QByteArray name = uniqueName("squatter");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    constexpr uid_t Nobody = 65534;
    const pid_t squatter = ::fork();
    ASSERT_GE(squatter, 0);
    if (squatter == 0) {
        // The listener's credentials are taken when it listens: after it became nobody.
        const int listener = ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0 ? rawListener(name) : -1;
        (void)::write(ready[1], listener >= 0 ? "R" : "E", 1);
        for (;;) {
            const int caller = ::accept(listener, nullptr, nullptr);
            if (caller < 0)
                ::_exit(1);
            (void)::write(caller, "ok\n", 3);
            ::close(caller);
        }
    }
    char state = 0;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    EXPECT_EQ(state, 'R') << "the other user could not listen";
    EXPECT_FALSE(AskAbstractSocketListener(name, AskTimeoutMs)) << "took the \"ok\" of another user's listener";
    ::kill(squatter, SIGKILL);
    ::waitpid(squatter, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

} // namespace
