/*
 * Tests an INI reader and writer that treats a file as text to be preserved. In memory, parse,
 * value, setValue and serialize are compared byte for byte, to show that an edit touches its own
 * line and nothing else. On disk, load and save run in a temporary directory against permissions,
 * ownership, links, failing writes and leftovers of earlier processes. Some of the disk tests
 * depend on who runs them: as root, AsOrdinaryUser moves its check into a child process running as
 * nobody.
 */
#include "config/ini_file.h"
#include "as_ordinary_user.h"
#include "base/user_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Gives a marker text when the file cannot be opened, so that the caller's comparison fails with
// something readable instead of looking like an empty file.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

// The file is flushed and closed when the QFile goes out of scope, so the bytes are there for the
// next step. A failed ASSERT returns from this helper only; the calling test is marked as failed
// but goes on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Several lines are here so as not to be found: the key before any section, the one without an
// equals sign, and those in the second [NUBO]. The single byte \xe9 is not valid UTF-8, so that
// value has to be read as Latin-1.
const QByteArray LookupFile =
    "Top=1\n"
    "[Other]\n"
    "Left=5\n"
    "[nubo]\n"
    "  Padded Key  =  spaced value \t\n"
    "Empty=\n"
    "Equals=a=b\n"
    ";Commented=1\n"
    "Twice=first\n"
    "TWICE=second\n"
    "NoEqualsSign\n"
    "Long=" + QByteArray(1024, 'x') + "\n"
    "Latin=caf\xe9\n"
    "[NUBO]\n"
    "SecondSection=1\n"
    "[Other]\n"
    "Right=9";

struct LookupCase {
    const char* section;
    const char* key;
    // nullopt means that there is no such key; an empty string means that the key is there with
    // nothing after its equals sign.
    std::optional<QString> expected;
};

class IniLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(IniLookupTest, FindsValuesByTheProfileRules)
{
    const LookupCase& c = GetParam();
    const IniFile file = IniFile::parse(LookupFile);
    EXPECT_EQ(file.value(c.section, c.key), c.expected) << c.section << " / " << c.key;
}

// Section and key match in any case, and blanks around key and value are dropped. Only the first
// equals sign splits, so Equals=a=b gives a=b, and of two equal keys the first wins: Twice gives
// "first", although TWICE=second follows.
INSTANTIATE_TEST_SUITE_P(Table, IniLookupTest, ::testing::Values(
    LookupCase{"NUBO", "Padded Key", QStringLiteral("spaced value")},
    LookupCase{"Nubo", "padded key", QStringLiteral("spaced value")},
    LookupCase{"NUBO", "Empty", QString()},
    LookupCase{"NUBO", "Equals", QStringLiteral("a=b")},
    LookupCase{"NUBO", "Twice", QStringLiteral("first")},
    LookupCase{"NUBO", "Long", QString(1024, u'x')},
    LookupCase{"NUBO", "Latin", QStringLiteral("caf\u00e9")},
    LookupCase{"NUBO", "Missing", std::nullopt},
    LookupCase{"NUBO", ";Commented", std::nullopt},
    LookupCase{"NUBO", "NoEqualsSign", std::nullopt},
    LookupCase{"NUBO", "Top", std::nullopt},            // before any section
    LookupCase{"NUBO", "Left", std::nullopt},           // another section's key
    LookupCase{"NUBO", "SecondSection", std::nullopt},  // only the first [NUBO] counts
    LookupCase{"Other", "Left", QStringLiteral("5")},
    LookupCase{"Missing", "Left", std::nullopt}
));

TEST(IniFileTest, UntouchedTextSerializesByteForByte)
{
    // Line ends are mixed, doubled, lone or absent, and some bytes are not valid UTF-8. Passing
    // requires that each line keeps its own ending and raw bytes; joining the lines again with one
    // common ending would fail here.
    const QByteArray texts[] = {
        "",
        "\n\n",
        "[NUBO]\r\nTop=1\r\n\r\n; note\r\n[X]\r\nY = 2 \r\n",
        "no line end at the end",
        "mixed\r\nline\nends\r\n\xff\x80 high bytes\n",
        "\r\r\n lone CR\r",
    };
    for (const QByteArray& text : texts)
        EXPECT_EQ(IniFile::parse(text).serialize(), text);
}

TEST(IniFileTest, SetValueKeepsEverythingElseByteForByte)
{
    const QByteArray before =
        "; Nubo settings, hand edited\r\n"
        "\r\n"
        "[Display]\r\n"
        "Top=99\r\n"
        "\r\n"
        "[nubo]\r\n"
        "top = 1 \r\n"
        "Wallpaper Directory=/old/\r\n"
        "UserOption01=Mail \xe9t\xe9\r\n"
        "Unknown Key=kept\r\n"
        "Left=396\r\n"
        "\r\n"
        "; the next section is someone else's\r\n"
        "[Later]\r\n"
        "Left=1\r\n";
    IniFile file = IniFile::parse(before);
    // The file's own spelling of the key and the blanks before its value stay, while a blank after
    // the old value goes: "top = 1 " becomes "top = 12". Top in [Display] has to stay 99. Battery
    // Life is new and goes right after the last entry of its section, ahead of the blank line and
    // the comment that lead to the next one.
    file.setValue("NUBO", "Top", "12");
    file.setValue("NUBO", "WallPaper Directory", "/home/me/pictures/");
    file.setValue("NUBO", "Left", "396");  // unchanged value: line untouched
    file.setValue("NUBO", "Battery Life", "270");
    file.setValue("Later", "Left", "2");

    const QByteArray after =
        "; Nubo settings, hand edited\r\n"
        "\r\n"
        "[Display]\r\n"
        "Top=99\r\n"
        "\r\n"
        "[nubo]\r\n"
        "top = 12\r\n"
        "Wallpaper Directory=/home/me/pictures/\r\n"
        "UserOption01=Mail \xe9t\xe9\r\n"
        "Unknown Key=kept\r\n"
        "Left=396\r\n"
        "Battery Life=270\r\n"
        "\r\n"
        "; the next section is someone else's\r\n"
        "[Later]\r\n"
        "Left=2\r\n";
    EXPECT_EQ(file.serialize(), after);
}

TEST(IniFileTest, FirstWriteCreatesTheSectionWithTheFilesLineEnds)
{
    struct Case {
        QByteArray before;
        QByteArray after;
    };
    // A new line takes the line end the file already uses, or \n if it has none. Where the last
    // line has no end, one is added first, or the heading would run on as A=1[NUBO]. In the last
    // case the key lands directly under its heading, before the blank line.
    const Case cases[] = {
        {"", "[NUBO]\nTop=7\n"},
        {"[Other]\r\nA=1\r\n", "[Other]\r\nA=1\r\n[NUBO]\r\nTop=7\r\n"},
        {"[Other]\nA=1", "[Other]\nA=1\n[NUBO]\nTop=7\n"},
        {"[NUBO]", "[NUBO]\nTop=7\n"},
        {"[NUBO]\r\n\r\n[Other]\r\n", "[NUBO]\r\nTop=7\r\n\r\n[Other]\r\n"},
    };
    for (const Case& c : cases) {
        IniFile file = IniFile::parse(c.before);
        file.setValue("NUBO", "Top", "7");
        EXPECT_EQ(file.serialize(), c.after) << c.before.toStdString();
    }
}

TEST(IniFileTest, LineBreaksInAValueCannotAddEntries)
{
    IniFile file;
    // Written raw, this value would read back as a Top entry and an [Other] heading. Each
    // line-break character turns into one space instead, so \r\n leaves two spaces after "wake up"
    // and the \n leaves one.
    file.setValue("NUBO", "Alarm-1 Message", "wake up\r\nTop=-5000\n[Other]");
    const IniFile reread = IniFile::parse(file.serialize());
    EXPECT_EQ(reread.value("NUBO", "Alarm-1 Message"), QStringLiteral("wake up  Top=-5000 [Other]"));
    EXPECT_EQ(reread.value("NUBO", "Top"), std::nullopt);
}

// A value of any length reads whole, stays byte for byte when it is set again unchanged
// or another key changes, and is written whole when it changes.
TEST(IniFileTest, LongValuesAreReadAndWrittenWhole)
{
    // The one byte that is not valid UTF-8 comes after 1,048,576 plain ones, so an encoding chosen
    // from the start of the value alone would get it wrong.
    const QByteArray megabyte = QByteArray(1 << 20, 'm') + "\xe9";  // Latin-1 to its last byte
    const QByteArray directory = "/home/me/" + QByteArray(1096, 'd') + "/";
    const QByteArray before = "[NUBO]\r\nAlarm-1 Message=" + megabyte + "\r\nWallPaper Directory=" + directory
                              + "\r\nAlarm-1 ON=1\r\n";
    IniFile file = IniFile::parse(before);
    const QString message = QString::fromLatin1(megabyte);
    EXPECT_EQ(file.value("NUBO", "Alarm-1 Message"), message);
    EXPECT_EQ(file.value("NUBO", "Wallpaper Directory"), QString::fromLatin1(directory));

    // Setting the same text must not encode it anew: the final \xe9 would become the two bytes of
    // UTF-8 and the comparison below would fail.
    file.setValue("NUBO", "Alarm-1 Message", message);
    file.setValue("NUBO", "WallPaper Directory", QString::fromLatin1(directory));
    file.setValue("NUBO", "Alarm-1 ON", "0");
    QByteArray after = before;
    after.replace("Alarm-1 ON=1", "Alarm-1 ON=0");
    EXPECT_EQ(file.serialize(), after);

    // Now the value differs and its line is written anew, perhaps in another encoding, so the text
    // is read back instead of comparing bytes.
    file.setValue("NUBO", "Alarm-1 Message", message + u'!');
    EXPECT_EQ(IniFile::parse(file.serialize()).value("NUBO", "Alarm-1 Message"), message + u'!');
}

class IniSaveTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name = QStringLiteral("NUBO.INI")) const { return m_dir.filePath(name); }
    // Hidden entries are listed because the temporary files begin with a dot; without that flag a
    // leftover would go unnoticed.
    QStringList entries() const { return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

    // Deleted with its contents when the fixture is destroyed, so each test starts in an empty
    // directory.
    QTemporaryDir m_dir;
};

TEST_F(IniSaveTest, LoadOfAMissingFileIsEmptyAndCreatesNothing)
{
    // An absent file gives a filled optional with no text in it, unlike the refused load in the
    // UTF-16 test.
    const std::optional<IniFile> file = IniFile::load(path());
    ASSERT_TRUE(file.has_value());
    EXPECT_TRUE(file->serialize().isEmpty());
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(IniSaveTest, SaveReplacesTheFileKeepingItsPermissions)
{
    writeBytes(path(), "[NUBO]\nTop=1\n");
    // A newly created file rarely gets 0640 by default, so a replacement that did not take over
    // the old mode would show.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0640), 0);

    IniFile file = *IniFile::load(path());
    file.setValue("NUBO", "Top", "2");
    file.save(path());

    EXPECT_EQ(readBytes(path()), "[NUBO]\nTop=2\n");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
    // The mask drops the file type, which st_mode holds too, and leaves the permission bits with
    // setuid, setgid and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(), QStringList{"NUBO.INI"});  // no temporary file left
}

TEST_F(IniSaveTest, SaveThroughASymbolicLinkUpdatesItsTarget)
{
    writeBytes(path("real.ini"), "[NUBO]\nTop=1\n");
    ASSERT_TRUE(QFile::link(path("real.ini"), path()));

    IniFile file = *IniFile::load(path());
    file.setValue("NUBO", "Top", "2");
    file.save(path());

    // Renaming a new file onto the link's own path would turn the link into a plain file and leave
    // real.ini as it was; the two checks together rule that out.
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(readBytes(path("real.ini")), "[NUBO]\nTop=2\n");
}

TEST_F(IniSaveTest, MissingDirectoryIsReportedWithThePath)
{
    const QString target = path("no/such/dir/NUBO.INI");
    IniFile file;
    file.setValue("NUBO", "Top", "1");
    try {
        file.save(target);
        FAIL() << "save into a missing directory succeeded";
    } catch (const UserError& error) {
        EXPECT_EQ(error.text(), "Unable to write to " + target);
    }
}

TEST_F(IniSaveTest, FailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    const QByteArray old = "[NUBO]\nTop=1\n";
    writeBytes(path(), old);
    IniFile file = *IniFile::load(path());
    // At 4096 characters the new text is sure to cross the 1024-byte limit set below.
    file.setValue("NUBO", "Last Run", QString(4096, u'x'));

    // A file size limit makes the write itself fail, even for root, as a full disk would.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Crossing the limit raises SIGXFSZ, which ends the process by default. While it is ignored
    // the write fails with an error instead, which save can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered; with the hard one left alone, an ordinary user may raise it
    // again afterwards.
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The message is kept and checked later because the limit holds for the whole process, and a
    // test log written to a file would run into it too.
    std::optional<QString> message;
    try {
        file.save(path());
    } catch (const UserError& error) {
        message = error.text();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(message, "Unable to write to " + path());
    EXPECT_EQ(readBytes(path()), old);
    EXPECT_EQ(entries(), QStringList{"NUBO.INI"});
}

// The directory is made writable for everyone, so that only the mode under test
// stands in the way of the ordinary user.
class IniAsUserTest : public IniSaveTest {
protected:
    void SetUp() override
    {
        IniSaveTest::SetUp();
        // QTemporaryDir makes a directory that only its owner may enter, so nobody could not even
        // reach the files in it.
        ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0777), 0);
    }
    // The checks run by AsOrdinaryUser report through a returned text, since a gtest failure
    // recorded in a forked child never reaches the parent.
    QString fail(const char* what) const { return QString::fromLatin1(what); }
};

TEST_F(IniAsUserTest, ReadOnlyDirectoryIsReported)
{
    writeBytes(path(), "[NUBO]\nTop=1\n");
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0666), 0);
    // The file itself is writable for everyone, so only the directory can stop the save: without
    // write permission there, no entry can be created or renamed. The mode is opened again after
    // the check, as deleting the directory's contents needs the same right.
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0555), 0);
    const QString problem = AsOrdinaryUser([this]() -> QString {
        IniFile file = *IniFile::load(path());
        file.setValue("NUBO", "Top", "2");
        try {
            file.save(path());
            return fail("saved into a read-only directory");
        } catch (const UserError&) {
            return QString();
        }
    });
    ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
    EXPECT_EQ(problem, QString());
    EXPECT_EQ(readBytes(path()), "[NUBO]\nTop=1\n");
}

// A read-only file is the user's word that it stays as it is, whoever saves.
TEST_F(IniAsUserTest, ReadOnlyFileIsNotReplaced)
{
    writeBytes(path(), "[NUBO]\nTop=1\n");
    // The system alone would not stop this save: root writes past the mode, and a rename asks only
    // for rights on the directory, which is 0777. So save has to heed the file's own mode.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0444), 0);
    IniFile file = *IniFile::load(path());
    file.setValue("NUBO", "Top", "2");
    try {
        file.save(path());
        FAIL() << "a read-only file was replaced";
    } catch (const UserError& error) {
        EXPECT_EQ(error.text(), "Unable to write to " + path());
    }
    EXPECT_EQ(readBytes(path()), "[NUBO]\nTop=1\n");
    EXPECT_EQ(entries(), QStringList{"NUBO.INI"});

    // Writable for its owner only, and the owner is someone else.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0644), 0);
    const QString problem = AsOrdinaryUser([&file, this]() -> QString {
        try {
            file.save(path());
            return ::geteuid() == 0 ? QString() : QStringLiteral("replaced another user's file");
        } catch (const UserError&) {
            return QString();
        }
    });
    EXPECT_EQ(problem, QString());
    if (::geteuid() == 0) {
        EXPECT_EQ(readBytes(path()), "[NUBO]\nTop=1\n");
    }
}

TEST_F(IniSaveTest, SaveKeepsOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    writeBytes(path(), "[NUBO]\nTop=1\n");
    const QByteArray name = QFile::encodeName(path());
    // A replacement created by root would belong to root, and with mode 0600 the real owner could
    // no longer read it. So owner, group and mode all have to be carried over.
    ASSERT_EQ(::chown(name.constData(), NobodyId, NobodyId), 0);
    ASSERT_EQ(::chmod(name.constData(), 0600), 0);
    IniFile file = *IniFile::load(path());
    file.setValue("NUBO", "Top", "2");
    file.save(path());

    struct stat st {};
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, NobodyId);
    EXPECT_EQ(st.st_gid, NobodyId);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(readBytes(path()), "[NUBO]\nTop=2\n");
}

TEST_F(IniSaveTest, SaveThroughAChainOfLinksReplacesTheLastFile)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("a"));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("b"));
    writeBytes(path("b/real.ini"), "[NUBO]\nTop=1\n");
    // A relative link counts from the directory that holds it: ../b/real.ini, seen from a, leads
    // to b/real.ini. Resolving it from the directory of the first link would miss the file.
    ASSERT_EQ(::symlink("../b/real.ini", QFile::encodeName(path("a/mid.ini")).constData()), 0);
    ASSERT_EQ(::symlink("a/mid.ini", QFile::encodeName(path()).constData()), 0);
    EXPECT_EQ(IniFile::finalTarget(path()), path("b/real.ini"));

    // The second round goes through the same links again, which works only if the first save left
    // them in place.
    for (const char* top : {"2", "3"}) {
        IniFile file = *IniFile::load(path());
        file.setValue("NUBO", "Top", top);
        file.save(path());
        EXPECT_EQ(readBytes(path("b/real.ini")), QByteArray("[NUBO]\nTop=") + top + "\n");
    }
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_TRUE(QFileInfo(path("a/mid.ini")).isSymLink());
    // A temporary file made beside the real target would lie in b, so leftovers are looked for
    // there.
    EXPECT_EQ(QDir(path("b")).entryList(QDir::Files | QDir::Hidden), QStringList{"real.ini"});

    // These two links point at each other and never reach a file. finalTarget has to give up with
    // an empty path, and save has to throw instead of following them forever.
    ASSERT_EQ(::symlink("loop2", QFile::encodeName(path("loop1")).constData()), 0);
    ASSERT_EQ(::symlink("loop1", QFile::encodeName(path("loop2")).constData()), 0);
    EXPECT_EQ(IniFile::finalTarget(path("loop1")), QString());
    EXPECT_THROW(IniFile().save(path("loop1")), UserError);
}

TEST_F(IniSaveTest, LeftoversOfProcessesNoLongerRunningAreRemoved)
{
    writeBytes(path(), "[NUBO]\n");
    // A child that has ended and been waited for gives the id of a process that no longer runs.
    // The wait matters: until then the child stays a zombie, and its id still counts as in use.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    // Each name holds the INI file's name, a process id and a suffix. Only this one may go: the
    // parent and the test itself are still running, and the .OTHER.INI file belongs to another INI
    // file, though its process is gone too.
    const QString dead = QStringLiteral(".NUBO.INI.%1.0123abcd").arg(gone);
    const QString running = QStringLiteral(".NUBO.INI.%1.0123abcd").arg(::getppid());
    const QString mine = QStringLiteral(".NUBO.INI.%1.0123abcd").arg(::getpid());
    for (const QString& name : {dead, running, mine, QStringLiteral(".OTHER.INI.%1.0123abcd").arg(gone)})
        writeBytes(path(name), "partial");

    IniFile::removeStaleTemporaries(path());

    QStringList expected = {".NUBO.INI." + QString::number(::getppid()) + ".0123abcd", mine,
                            ".OTHER.INI." + QString::number(gone) + ".0123abcd", "NUBO.INI"};
    // Where the names fall depends on the process ids, and a directory listing may sort by other
    // rules than QStringList, so both lists are sorted the same way.
    expected.sort();
    QStringList left = entries();
    left.sort();
    EXPECT_EQ(left, expected);
}

struct EncodingCase {
    const char* name;
    QByteArray bytes;
    QString top;          // what "Top" in [NUBO] reads as
    QByteArray afterEdit; // the file after Last Run=Café was set
};

TEST(IniEncodingTest, MarksLineEndsAndUtf8AreReadAndKept)
{
    // A byte-order mark must not hide the heading that follows it on the first line, and it has to
    // stay at the start of the file. Where lines end in a lone CR, the added line ends in one as
    // well.
    const EncodingCase cases[] = {
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF[NUBO]\nTop=5\n", "5",
         "\xEF\xBB\xBF[NUBO]\nTop=5\nLast Run=Caf\xC3\xA9\n"},
        {"lone CR line ends", "[NUBO]\rTop=5\r[Other]\rx=1\r", "5", "[NUBO]\rTop=5\rLast Run=Caf\xC3\xA9\r[Other]\rx=1\r"},
        {"UTF-8 value", "[NUBO]\nTop=Caf\xC3\xA9\n", "Caf\u00e9", "[NUBO]\nTop=Caf\xC3\xA9\nLast Run=Caf\xC3\xA9\n"},
        {"Latin-1 value", "[NUBO]\nTop=Caf\xE9\n", "Caf\u00e9", "[NUBO]\nTop=Caf\xE9\nLast Run=Caf\xC3\xA9\n"},
    };
    for (const EncodingCase& c : cases) {
        IniFile file = IniFile::parse(c.bytes);
        EXPECT_EQ(file.serialize(), c.bytes) << c.name;
        EXPECT_EQ(file.value("NUBO", "Top"), c.top) << c.name;
        // An unchanged value keeps its bytes, whichever encoding they were in.
        file.setValue("NUBO", "Top", c.top);
        // New text is written as UTF-8 even beside a Latin-1 line, so one file may then hold both
        // \xE9 and \xC3\xA9. Last Run still reads back as Café below, which requires decoding by
        // value and not one encoding for the whole file.
        file.setValue("NUBO", "Last Run", QStringLiteral("Caf\u00e9"));
        EXPECT_EQ(file.serialize(), c.afterEdit) << c.name;
        EXPECT_EQ(IniFile::parse(file.serialize()).value("NUBO", "Last Run"), QStringLiteral("Caf\u00e9")) << c.name;
    }
}

TEST_F(IniSaveTest, Utf16FileIsRefusedWithTheReason)
{
    const QString text = QStringLiteral("[NUBO]\r\nTop=5\r\n");
    QByteArray utf16("\xFF\xFE");
    // QString counts 16-bit units, hence two bytes for each. They are copied in the machine's own
    // byte order, which agrees with the mark FF FE on a little-endian machine.
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    writeBytes(path(), utf16);
    QString problem;
    EXPECT_FALSE(IniFile::load(path(), problem));
    EXPECT_EQ(problem, "it is UTF-16 text, which Nubo does not read; save it as UTF-8");
    // Without its first two bytes the file has no mark, so the refusal has to rest on the content,
    // where each of these plain characters brings a zero byte with it.
    writeBytes(path(), utf16.mid(2));
    EXPECT_FALSE(IniFile::load(path(), problem));
}

}  // namespace
