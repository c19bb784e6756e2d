/*
 * Checks which settings file is read and which is written, depending on whether the program
 * directory is writable. If it is, the file beside the program serves for both. If not, that file
 * is read until writePath makes the user's folder and copies the file there, and from then on the
 * copy is read; savePath only names the target. The fixture passes in writability as a fixed
 * answer, so the results do not hang on real permissions or on who runs the tests. The real
 * directory check and the rules for the configuration home are tested separately at the end.
 */
#include "config/settings_location.h"

#include "config/ini_file.h"
#include "config/settings.h"
#include "base/user_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t modeOf(const QString& path)
{
    struct stat info {};
    // Keeps the permission bits and drops the file type. A missing path gives 0, which cannot pass
    // for any mode expected here.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Returns void because ASSERT_TRUE needs it. A failed assertion leaves just this helper, and the
// calling test goes on.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A program directory and a configuration home side by side; the program directory
// is taken as writable or not as the test says.
class SettingsLocationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // The configuration home is deliberately not made, so that tests can see which calls
        // create it.
        QDir(m_root.path()).mkpath(QStringLiteral("program"));
    }

    QString programDirectory() const { return m_root.filePath(QStringLiteral("program")) + QLatin1Char('/'); }
    QString configHome() const { return m_root.filePath(QStringLiteral("config")); }
    QString userFile() const { return configHome() + QStringLiteral("/nubo/NUBO.INI"); }

    SettingsLocation location(bool programDirectoryWritable) const
    {
        return SettingsLocation(programDirectory(), configHome(),
                                [programDirectoryWritable](const QString&) { return programDirectoryWritable; });
    }

    QTemporaryDir m_root;
};

TEST_F(SettingsLocationTest, APortableCopyKeepsItsSettingsBesideTheProgram)
{
    // The name differs in case from NUBO.INI, and all three paths must give it as it stands on
    // disk. The user's file below, with another Top, must be ignored.
    writeAll(programDirectory() + "Nubo.ini", "[NUBO]\nTop=1\n");
    QDir().mkpath(configHome() + "/nubo");
    writeAll(userFile(), "[NUBO]\nTop=2\n");
    const SettingsLocation portable = location(true);
    EXPECT_TRUE(portable.portable());
    EXPECT_EQ(portable.readPath(), programDirectory() + "Nubo.ini");
    EXPECT_EQ(portable.savePath(), programDirectory() + "Nubo.ini");
    EXPECT_EQ(portable.writePath(), programDirectory() + "Nubo.ini");
}

TEST_F(SettingsLocationTest, AReadOnlyInstallIsReadUntilTheFirstSaveMakesTheUsersCopy)
{
    // The comment and the CRLF line ends would hardly survive a parse and rewrite, so comparing
    // bytes shows that the file was copied.
    const QByteArray shipped = "; made by the administrator\r\n[NUBO]\r\nUserOption01=Mail\r\nUserCommand01=thunderbird\r\n";
    writeAll(programDirectory() + "NUBO.INI", shipped);
    const SettingsLocation installed = location(false);
    EXPECT_FALSE(installed.portable());
    EXPECT_EQ(installed.readPath(), programDirectory() + "NUBO.INI");
    // Naming the file the save will write makes nothing.
    EXPECT_EQ(installed.savePath(), userFile());
    EXPECT_FALSE(QFile::exists(userFile()));

    ASSERT_EQ(installed.writePath(), userFile());
    // The keys only the user writes come along, byte for byte.
    EXPECT_EQ(readAll(userFile()), shipped);
    // The same object named the program's file before the copy was made, so this answer is not
    // fixed at construction.
    EXPECT_EQ(installed.readPath(), userFile());

    // A later save writes to the user's copy; the shipped file stays as it was.
    writeAll(userFile(), "[NUBO]\nTop=5\n");
    // Copying the shipped file a second time would wipe out Top=5.
    EXPECT_EQ(installed.writePath(), userFile());
    EXPECT_EQ(readAll(userFile()), "[NUBO]\nTop=5\n");
    EXPECT_EQ(readAll(programDirectory() + "NUBO.INI"), shipped);
}

TEST_F(SettingsLocationTest, WithoutAShippedFileTheUsersCopyIsMadeByTheSave)
{
    const SettingsLocation installed = location(false);
    // With neither file there, readPath still names the one beside the program, though it does not
    // exist.
    EXPECT_EQ(installed.readPath(), programDirectory() + "NUBO.INI");
    const QString path = installed.writePath();
    EXPECT_EQ(path, userFile());
    EXPECT_FALSE(QFile::exists(path));  // the save itself creates it
    EXPECT_TRUE(QDir(configHome() + "/nubo").exists());
}

// The folder an install makes holds the user's alarm messages and commands: no one else
// may enter it, nor the configuration home it makes on the way. One already there keeps
// its mode.
TEST_F(SettingsLocationTest, EachUserOfAnInstallHasASettingsFolderOfTheirOwn)
{
    // Must come before the calls with false, which create the configuration home that the next
    // line expects to be missing.
    EXPECT_EQ(location(true).settingsDirectory(), programDirectory());
    EXPECT_FALSE(QDir(configHome()).exists()) << "a portable copy made a folder in the configuration home";
    EXPECT_EQ(location(false).settingsDirectory(), configHome() + "/nubo/");
    EXPECT_EQ(modeOf(configHome() + "/nubo"), 0700u);
    EXPECT_EQ(modeOf(configHome()), 0700u);

    // Clears the folders so that writePath has to make them itself, with the same private mode.
    QDir(configHome()).removeRecursively();
    EXPECT_EQ(location(false).writePath(), userFile());
    EXPECT_EQ(modeOf(configHome() + "/nubo"), 0700u);

    // Differs from the 0700 of a new folder, so a call that reset the mode would show.
    ASSERT_EQ(::chmod(QFile::encodeName(configHome() + "/nubo").constData(), 0750), 0);
    EXPECT_EQ(location(false).settingsDirectory(), configHome() + "/nubo/");
    EXPECT_EQ(modeOf(configHome() + "/nubo"), 0750u);
}

TEST_F(SettingsLocationTest, AConfigurationHomeThatCannotBeMadeIsAnError)
{
    // No directory can be made below a regular file, not even by root.
    writeAll(configHome(), "a file where the directory should be");
    const SettingsLocation installed = location(false);
    try {
        installed.writePath();
        FAIL() << "no error";
    } catch (const UserError& error) {
        // The message names the settings file, not the folder that could not be made.
        EXPECT_EQ(error.text(), "Unable to write to " + userFile());
    }
}

TEST(SettingsLocation, TheRealDirectoryCheckSeesAMissingDirectory)
{
    QTemporaryDir dir;
    // The fixture replaces this check with a fixed answer, so it is exercised here on real
    // directories.
    EXPECT_TRUE(SettingsLocation::IsDirectoryWritable(dir.path()));
    EXPECT_FALSE(SettingsLocation::IsDirectoryWritable(dir.filePath("missing")));
}

TEST(UserConfigHome, FollowsTheBaseDirectoryRules)
{
    struct Row {
        const char* xdgConfigHome;  // nullptr: unset
        QString expected;
    };
    // An unset, empty or relative value falls back to .config in the home; an absolute one is
    // taken without its trailing slash.
    const Row rows[] = {
        {"/home/ann/cfg/", "/home/ann/cfg"},
        {nullptr, "/home/ann/.config"},
        {"", "/home/ann/.config"},
        {"relative/cfg", "/home/ann/.config"},
    };
    for (const Row& row : rows) {
        // Starts empty, so a variable set for the test run cannot leak into the unset row.
        QProcessEnvironment environment;
        environment.insert("HOME", "/home/ann");
        if (row.xdgConfigHome)
            environment.insert("XDG_CONFIG_HOME", row.xdgConfigHome);
        EXPECT_EQ(UserConfigHome(environment), row.expected) << (row.xdgConfigHome ? row.xdgConfigHome : "(unset)");
    }
}

} // namespace
