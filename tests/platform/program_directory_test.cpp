/*
 * Checks that the program's directory is taken from the real program file, by looking for this
 * test's own binary in it and by running that binary again through a link.
 */
#include "platform/program_directory.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

TEST(ProgramDirectory, IsTheDirectoryOfTheRunningFileWithASlash)
{
    const QString directory = ProgramDirectory();
    ASSERT_TRUE(directory.endsWith(QLatin1Char('/'))) << qPrintable(directory);
    // The name must match the built test binary; renaming the target breaks this check and the
    // link made below.
    EXPECT_TRUE(QFileInfo(directory + QStringLiteral("program_directory_test")).isExecutable()) << qPrintable(directory);
    // canonicalFilePath() gives no closing slash, so one is added; equality then shows that the
    // directory holds no links or dot parts.
    EXPECT_EQ(QFileInfo(directory).canonicalFilePath() + QLatin1Char('/'), directory);
}

// Started through a link in another directory, the program still finds its own files
// beside the real program file, not beside the link.
TEST(ProgramDirectory, FollowsALinkToTheProgram)
{
    // The test starts itself as the child. This variable makes the child print and return, or it
    // would start children without end.
    if (qEnvironmentVariableIsSet("NUBO_PRINT_PROGRAM_DIRECTORY")) {
        std::printf("%s\n", qPrintable(ProgramDirectory()));
        return;
    }
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("linked_test"));
    ASSERT_TRUE(QFile::link(ProgramDirectory() + QStringLiteral("program_directory_test"), link));

    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NUBO_PRINT_PROGRAM_DIRECTORY"), QStringLiteral("1"));
    run.setProcessEnvironment(env);
    run.setWorkingDirectory(links.path());
    run.start(QStringLiteral("./linked_test"),
              {QStringLiteral("--gtest_filter=ProgramDirectory.FollowsALinkToTheProgram")});
    ASSERT_TRUE(run.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(run.readAllStandardOutput());
    // The child's output also holds the test framework's own lines, so the directory must match
    // one whole line.
    EXPECT_TRUE(output.split(QLatin1Char('\n')).contains(ProgramDirectory())) << qPrintable(output);
    EXPECT_FALSE(output.contains(links.path())) << qPrintable(output);
}

} // namespace
