#include "platform/single_instance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    QTemporaryDir m_dir;
};

TEST_F(SingleInstanceTest, OnePerFolder)
{
    SingleInstance first(folder());
    EXPECT_TRUE(first.isFirst());
    SingleInstance second(folder());
    EXPECT_FALSE(second.isFirst());

    QTemporaryDir elsewhere;
    SingleInstance other(elsewhere.path() + QLatin1Char('/'));
    EXPECT_TRUE(other.isFirst()) << "another folder is another program";
}

TEST_F(SingleInstanceTest, TheLockGoesWithTheProgram)
{
    {
        SingleInstance first(folder());
        ASSERT_TRUE(first.isFirst());
    }
    SingleInstance next(folder());
    EXPECT_TRUE(next.isFirst());
}

// A program started from the menu outlives us; it must not keep the folder locked.
TEST_F(SingleInstanceTest, AProgramWeStartedDoesNotHoldTheLock)
{
    QProcess child;
    {
        SingleInstance first(folder());
        ASSERT_TRUE(first.isFirst());
        child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        ASSERT_TRUE(child.waitForStarted());
    }
    SingleInstance next(folder());
    EXPECT_TRUE(next.isFirst());
    child.kill();
    child.waitForFinished();
}

TEST_F(SingleInstanceTest, ReadOnlyFolderIsLockedToo)
{
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    SingleInstance first(folder());
    SingleInstance second(folder());
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(first.isFirst());
    EXPECT_FALSE(second.isFirst());
}

// The user's settings folder of an install may not exist before the first save.
TEST_F(SingleInstanceTest, AFolderNotYetMadeIsMadeAndLocked)
{
    const QString settings = folder() + QStringLiteral("cfg/nubo");
    SingleInstance first(settings);
    SingleInstance second(settings);
    EXPECT_TRUE(QFileInfo(settings).isDir());
    EXPECT_TRUE(first.isFirst());
    EXPECT_FALSE(second.isFirst());
}

TEST_F(SingleInstanceTest, AFolderThatCannotBeMadeLetsTheProgramRun)
{
    QFile plainFile(folder() + QStringLiteral("file"));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    SingleInstance first(plainFile.fileName() + QStringLiteral("/nubo"));
    SingleInstance second(plainFile.fileName() + QStringLiteral("/nubo"));
    EXPECT_TRUE(first.isFirst());
    EXPECT_TRUE(second.isFirst()) << "nothing to tell by";
}

// The running program listens on its own thread here, as it would in its own process.
TEST_F(SingleInstanceTest, ALaterStartAsksTheRunningOneToShowItsWindow)
{
    auto first = std::make_unique<SingleInstance>(folder());
    ASSERT_TRUE(first->isFirst());
    QThread running;
    first->moveToThread(&running);
    std::atomic<int> requests = 0;
    QObject::connect(first.get(), &SingleInstance::showRequested, first.get(), [&requests] { ++requests; },
                     Qt::DirectConnection);
    running.start();

    SingleInstance second(folder());
    ASSERT_FALSE(second.isFirst());
    EXPECT_TRUE(second.askRunningToShow());
    QDeadlineTimer deadline(5000);
    while (requests == 0 && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    EXPECT_EQ(requests, 1);

    running.quit();
    running.wait();
}

} // namespace
