/*
 * Checks how the user's pictures folder is found: first the parsing of user-dirs text alone, then
 * the lookup that starts from a process environment and reads a file on disk. The fixture points
 * HOME and XDG_CONFIG_HOME into a temporary directory, so the lookup meets the file a test puts
 * there and not that of whoever runs the tests. The last test lets the xdg-user-dirs tools write
 * and read that file and holds the lookup to their answer.
 */
#include "config/pictures_directory.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(PicturesDirectory, UserDirsLinesAsTheDesktopReadsThem)
{
    const struct {
        QByteArray text;
        // What the parser must return with /home/me as the home; nullopt when no line gives a
        // usable directory. The last usable line wins, so a then b gives /home/me/b, but a
        // relative path after a does not undo it and /home/me/a stays.
        std::optional<QByteArray> directory;
    } rows[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/me/Pictures"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/me/Bilder"},
        {"  XDG_PICTURES_DIR = \"/srv/photos/\"", "/srv/photos/"},
        {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/me"},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"best\\\" \\$shots\"\n", "/home/me/My \"best\" $shots"},
        {"XDG_PICTURES_DIR=\"$HOME/\xc3\x9c\"\n", "/home/me/\xc3\x9c"},
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/me/b"},
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"relative\"\n", "/home/me/a"},
        {"XDG_PICTURES_DIR=\"relative/Pictures\"\n", std::nullopt},
        {"XDG_PICTURES_DIR=\"$HOMEDIR/x\"\n", std::nullopt},
        {"XDG_PICTURES_DIR=$HOME/unquoted\n", std::nullopt},
        {"#XDG_PICTURES_DIR=\"$HOME/commented\"\n", std::nullopt},
        {"XDG_PICTURES_DIRECTORY=\"$HOME/other\"\n", std::nullopt},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(PicturesDirectoryOfUserDirs(row.text, "/home/me"), row.directory) << row.text.toStdString();
}

// A home and a configuration directory of the test's own.
class UserPicturesDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QFile does not create missing parent directories, so this one must exist before a test
        // writes user-dirs.dirs.
        ASSERT_TRUE(QDir().mkpath(config()));
        environment.insert(QStringLiteral("HOME"), home());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
    }

    QString home() const { return m_root.path() + QStringLiteral("/home"); }
    QString config() const { return m_root.path() + QStringLiteral("/config"); }
    QString userDirs() const { return config() + QStringLiteral("/user-dirs.dirs"); }

    QTemporaryDir m_root;
    // Starts as a copy of the real environment, so that PATH still leads to the xdg tools; SetUp
    // replaces just the two variables.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

TEST_F(UserPicturesDirectoryTest, WithoutAnEntryThePicturesFolderOfTheHome)
{
    EXPECT_EQ(UserPicturesDirectory(environment), home() + QStringLiteral("/Pictures/"));

    QFile file(userDirs());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("XDG_MUSIC_DIR=\"$HOME/Musik\"\n");
    file.close();
    EXPECT_EQ(UserPicturesDirectory(environment), home() + QStringLiteral("/Pictures/"));

    // A FIFO in its place is passed over, not waited on.
    ASSERT_TRUE(QFile::remove(userDirs()));
    // A plain open of a FIFO for reading blocks until a writer comes, and none does here: a lookup
    // that did so would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(userDirs()).constData(), 0600), 0);
    EXPECT_EQ(UserPicturesDirectory(environment), home() + QStringLiteral("/Pictures/"));
}

// The file as xdg-user-dirs-update writes it, and the directory as xdg-user-dir PICTURES
// names it.
TEST_F(UserPicturesDirectoryTest, AsXdgUserDirNamesIt)
{
    const QString directories[] = {
        home() + QStringLiteral("/Bilder"),
        home() + QStringLiteral("/My Pictures/\u00dcrlaub"),
        m_root.path() + QStringLiteral("/srv/a$b"),
    };
    for (const QString& directory : directories) {
        QProcess update;
        update.setProcessEnvironment(environment);
        update.start(QStringLiteral("xdg-user-dirs-update"), {QStringLiteral("--set"), QStringLiteral("PICTURES"), directory});
        // waitForFinished is also false when the program cannot be started, so a machine without
        // the tools fails here.
        ASSERT_TRUE(update.waitForFinished(10000) && update.exitCode() == 0) << update.readAllStandardError().toStdString();

        QProcess lookUp;
        lookUp.setProcessEnvironment(environment);
        lookUp.start(QStringLiteral("xdg-user-dir"), {QStringLiteral("PICTURES")});
        ASSERT_TRUE(lookUp.waitForFinished(10000) && lookUp.exitCode() == 0);
        // Settles first that the tool agrees with the path that was set; a mismatch after this is
        // the lookup's own.
        ASSERT_EQ(QString::fromUtf8(lookUp.readAllStandardOutput()).trimmed(), directory)
            << "xdg-user-dir reads the file otherwise";

        // The lookup ends its answer with a slash, which the tool does not print.
        EXPECT_EQ(UserPicturesDirectory(environment), directory + u'/') << directory.toStdString();
    }
}

}  // namespace
