#include "config/ini_file.h"
#include "config/user_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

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
    std::optional<QString> expected;
};

class IniLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(IniLookupTest, FindsValuesByTheProfileRules)
{
    const LookupCase& c = GetParam();
    const IniFile file = IniFile::parse(LookupFile);
    EXPECT_EQ(file.value(c.section, c.key), c.expected) << c.section << " / " << c.key;
}

INSTANTIATE_TEST_SUITE_P(Table, IniLookupTest, ::testing::Values(
    LookupCase{"NUBO", "Padded Key", QStringLiteral("spaced value")},
    LookupCase{"Nubo", "padded key", QStringLiteral("spaced value")},
    LookupCase{"NUBO", "Empty", QString()},
    LookupCase{"NUBO", "Equals", QStringLiteral("a=b")},
    LookupCase{"NUBO", "Twice", QStringLiteral("first")},
    LookupCase{"NUBO", "Long", QString(1023, u'x')},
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
    file.setValue("NUBO", "Alarm-1 Message", "wake up\r\nTop=-5000\n[Other]");
    const IniFile reread = IniFile::parse(file.serialize());
    EXPECT_EQ(reread.value("NUBO", "Alarm-1 Message"), QStringLiteral("wake up  Top=-5000 [Other]"));
    EXPECT_EQ(reread.value("NUBO", "Top"), std::nullopt);
}

class IniSaveTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name = QStringLiteral("NUBO.INI")) const { return m_dir.filePath(name); }
    QStringList entries() const { return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

    QTemporaryDir m_dir;
};

TEST_F(IniSaveTest, LoadOfAMissingFileIsEmptyAndCreatesNothing)
{
    const std::optional<IniFile> file = IniFile::load(path());
    ASSERT_TRUE(file.has_value());
    EXPECT_TRUE(file->serialize().isEmpty());
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(IniSaveTest, SaveReplacesTheFileKeepingItsPermissions)
{
    writeBytes(path(), "[NUBO]\nTop=1\n");
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0640), 0);

    IniFile file = *IniFile::load(path());
    file.setValue("NUBO", "Top", "2");
    file.save(path());

    EXPECT_EQ(readBytes(path()), "[NUBO]\nTop=2\n");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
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
    file.setValue("NUBO", "Last Run", QString(4096, u'x'));

    // A file size limit makes the write itself fail, even for root, as a full disk would.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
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

TEST_F(IniSaveTest, ReadOnlyDirectoryIsReported)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only directories";
    writeBytes(path(), "[NUBO]\nTop=1\n");
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0555), 0);
    IniFile file = *IniFile::load(path());
    file.setValue("NUBO", "Top", "2");
    EXPECT_THROW(file.save(path()), UserError);
    ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
    EXPECT_EQ(readBytes(path()), "[NUBO]\nTop=1\n");
}

}  // namespace
