/*
 * Checks what SettingsFile does with a settings file it cannot read, or can read only in part, and
 * that the user's bytes outlive the saves that follow. Each test prepares such a file in a
 * temporary directory, calls load, and then calls save on the same SettingsFile, because the
 * object carries what load met over to the save. Both calls return text for the user; save returns
 * an empty string when it had nothing to keep aside.
 */
#include "as_ordinary_user.h"
#include "config/settings_file.h"
#include "config/settings_model.h"
#include "base/user_error.h"
#include "fakes/fake_clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Plain ASCII, so the UTF-16 test can widen it with fromLatin1 without changing a character.
const QByteArray UserText = "[NUBO]\nTop=11\nAlarm-3 ON=1\nAlarm-3 Message=dentist\nUserOption01=Mail\n";

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one in a failed
    // comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // QTemporaryDir opens its directory to the owner alone. The test that runs as an ordinary
        // user must create, remove and rename files in it even when root started the tests.
        ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0777), 0);
    }
    QString path(const QString& name = QStringLiteral("NUBO.INI")) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    FakeClock m_clock;
};

// A file that is there but cannot be read is said at start, and the first save keeps it
// aside before it writes anything.
TEST_F(SettingsFileTest, DirectoryNamedLikeTheFileIsReportedAndKeptAside)
{
    // Reading a directory as a file fails for root too, whom mode bits would not stop. The inner
    // folder shows later that the whole tree was moved, not made anew.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("NUBO.INI/inside"));
    SettingsFile settings;
    SettingsModel store;
    EXPECT_EQ(settings.load(path(), store, m_clock),
              "Unable to read " + path() + ": Is a directory. Nubo starts with the default settings, and keeps "
              "that file as " + path() + ".bak at the next save.");

    EXPECT_EQ(settings.save(path(), store), path() + " could not be read at start; it was kept as " + path()
                                                + ".bak before the settings were saved.");
    EXPECT_TRUE(QFileInfo(path("NUBO.INI.bak/inside")).isDir());
    // Nothing was loaded into the store, so Top=7 is its default.
    EXPECT_TRUE(readBytes(path()).startsWith("[NUBO]\nTop=7\n"));
    // Only the first save after such a load moves anything.
    EXPECT_EQ(settings.save(path(), store), QString());
    // With .bak already taken, keeping a file aside once more would have used this name.
    EXPECT_FALSE(QFileInfo::exists(path("NUBO.INI.bak.2")));
}

// An install's defaults that cannot be read are not the file the save writes: the message
// names where the settings go, and that file is left as it is.
TEST_F(SettingsFileTest, UnreadableDefaultsOfAnInstallAreLeftAlone)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("NUBO.INI/inside"));
    const QString userFile = path("user.ini");
    SettingsFile settings;
    SettingsModel store;
    // The fourth argument names the file the settings will be saved to. As it is not the one that
    // failed to read, the message promises no .bak.
    EXPECT_EQ(settings.load(path(), store, m_clock, userFile),
              "Unable to read " + path() + ": Is a directory. Nubo starts with the default settings, and saves "
              "yours in " + userFile + ".");
    EXPECT_EQ(settings.save(userFile, store), QString());
    EXPECT_TRUE(QFileInfo(path("NUBO.INI/inside")).isDir());
    EXPECT_FALSE(QFileInfo::exists(path("NUBO.INI.bak")));
    EXPECT_TRUE(readBytes(userFile).startsWith("[NUBO]\nTop=7\n"));
}

TEST_F(SettingsFileTest, FileUnreadableAtStartAndReadableLaterIsKeptWhole)
{
    ASSERT_TRUE(writeBytes(path(), UserText));
    // Occupies the first backup name, so the user's text has to go to .bak.2 and this older backup
    // must survive.
    ASSERT_TRUE(writeBytes(path("NUBO.INI.bak"), "an older backup"));
    // Root reads a file whatever its mode, so the steps run as an ordinary user. They report by
    // returned text, empty on success, which is checked once afterwards.
    const QString problem = AsOrdinaryUser([this]() -> QString {
        // As an ordinary user the file is ours, so that mode 000 keeps even us out.
        const QByteArray name = QFile::encodeName(path());
        // A file written by root could not be given another mode by this user. Removing it needs
        // only write permission on the directory, which SetUp granted, and the file written in its
        // place is the user's own.
        if (::geteuid() != 0 && (::unlink(name.constData()) != 0 || !writeBytes(path(), UserText)))
            return QStringLiteral("cannot make the file");
        if (::chmod(name.constData(), 0) != 0)
            return QStringLiteral("cannot take the mode away");
        SettingsFile settings;
        SettingsModel store;
        const QString message = settings.load(path(), store, m_clock);
        if (!message.startsWith("Unable to read " + path() + ": Permission denied."))
            return "load said: " + message;
        ::chmod(name.constData(), 0600);  // readable by the time of the save
        // The store still holds defaults, so writing it over the file would lose the user's text.
        // The failed load decides this, even though the file can be read by now.
        if (settings.save(path(), store).isEmpty())
            return QStringLiteral("no notice of the kept file");
        if (readBytes(path("NUBO.INI.bak.2")) != UserText)
            return QStringLiteral("the kept file is not the user's text");
        return QString();
    });
    EXPECT_EQ(problem, QString());
    EXPECT_EQ(readBytes(path("NUBO.INI.bak")), "an older backup");
}

TEST_F(SettingsFileTest, FolderNameThatIsNotUtf8IsReportedAndNeverWritten)
{
    // The byte E9 begins a longer sequence in UTF-8 and nothing follows to complete it, so the
    // name does not survive the decoding to QString.
    const QByteArray folder = QFile::encodeName(m_dir.path()) + "/caf\xE9";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    // The name the program is given for it has lost the byte: it is another name.
    const QString iniPath = QFile::decodeName(folder) + QStringLiteral("/NUBO.INI");
    // Plain system calls take the bytes as they are and so reach the real folder, which a QFile
    // given iniPath would not.
    const int fd = ::open((folder + "/NUBO.INI").constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, UserText.constData(), size_t(UserText.size())), UserText.size());
    ::close(fd);

    SettingsFile settings;
    SettingsModel store;
    EXPECT_TRUE(settings.load(iniPath, store, m_clock).startsWith("Unable to read " + iniPath + ": "));
    // Saving must fail rather than create a folder under the altered name.
    EXPECT_THROW(settings.save(iniPath, store), UserError);
    struct stat st {};
    ASSERT_EQ(::stat((folder + "/NUBO.INI").constData(), &st), 0);
    EXPECT_EQ(st.st_size, UserText.size());
    const std::filesystem::path root(QFile::encodeName(m_dir.path()).toStdString());
    // The one entry is the folder made above; a second would be the altered name, created by load
    // or save.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), {}), 1);
    std::filesystem::remove_all(folder.toStdString());  // a name QTemporaryDir cannot remove
}

TEST_F(SettingsFileTest, Utf16FileIsReportedAndKeptAside)
{
    const QString text = QString::fromLatin1(UserText);
    // FF FE is the little-endian byte order mark. utf16() gives units in the machine's own order,
    // two bytes each, hence the doubled size below.
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    ASSERT_TRUE(writeBytes(path(), utf16));
    SettingsFile settings;
    SettingsModel store;
    EXPECT_TRUE(settings.load(path(), store, m_clock).contains("UTF-16"));
    EXPECT_FALSE(settings.save(path(), store).isEmpty());
    EXPECT_EQ(readBytes(path("NUBO.INI.bak")), utf16);
    // In UTF-16 each ASCII character brings a zero byte, so finding none shows the new file is not
    // written in the old encoding.
    EXPECT_FALSE(readBytes(path()).contains('\0'));
}

TEST_F(SettingsFileTest, BadValueKeepsItsTextAcrossSaves)
{
    // The date is well formed but does not exist, as 2023 is not a leap year. The good alarm after
    // it shows that loading goes on past the bad value.
    ASSERT_TRUE(writeBytes(path(), "[NUBO]\nAlarm-2 Time=2023-02-29\nAlarm-3 ON=1\n"));
    SettingsFile settings;
    SettingsModel store;
    EXPECT_EQ(settings.load(path(), store, m_clock), "'2023-02-29' is not a valid date and time");
    EXPECT_EQ(settings.save(path(), store), QString());
    // Saved twice, so that the kept text is seen to outlast the first save.
    EXPECT_EQ(settings.save(path(), store), QString());
    const QByteArray saved = readBytes(path());
    EXPECT_TRUE(saved.contains("\nAlarm-2 Time=2023-02-29\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("\nAlarm-3 ON=1\n"));
}

}  // namespace
