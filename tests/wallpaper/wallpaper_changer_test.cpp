/*
 * Drives a changer over real files in a temporary tree, with a fake desktop setter and a view that
 * records what the user would see. A change starts with SetNextWallpaper and ends when busy()
 * turns false; the listing and the picture come from a worker, so the tests run the event loop
 * until then. The results are read from three places: the changer's index and current picture, the
 * setter's calls or its fake screen, and the view's captions and errors. The settings outlive the
 * changer, so dropping the changer and building another stands for a new run of the program.
 */
#include "wallpaper/wallpaper_changer.h"

#include "config/settings_model.h"
#include "base/user_error.h"
#include "fakes/fake_wallpaper_setter.h"
#include "wallpaper/picture_fixtures.h"
#include "wallpaper/picture_name_order.h"
#include "wallpaper/picture_path_text.h"
#include "wallpaper/picture_scan.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Records captions and errors in the order they come and answers the delete question from
// answerOk, with no window involved.
class View final : public WallpaperView {
public:
    void setDeleteCaption(const QString& caption) override { captions.append(caption); }
    bool confirmDelete() override
    {
        ++confirmations;
        // The hook runs before the answer is returned, so whatever it starts happens while the
        // changer is still inside its question.
        if (whileAsking)
            whileAsking();
        return answerOk;
    }
    void reportError(const QString& text) override { errors.append(text); }

    bool answerOk = true;
    std::function<void()> whileAsking;  // what the event loop runs while the box is open
    int confirmations = 0;
    QStringList captions;
    QStringList errors;
};

// Runs the event loop in short slices, because results from the worker need this thread's loop to
// arrive. The condition is tested before the deadline, so one that already holds succeeds at once,
// and after the time has run out it still gets a last look.
bool WaitUntil(const std::function<bool()>& done, int milliseconds = 10000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// A picture directory and a program directory in one temporary tree, and a changer over
// them.
class WallpaperChangerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a tree
        // that is only half made.
        ASSERT_TRUE(QDir().mkpath(pictures));
        ASSERT_TRUE(QDir().mkpath(program));
        settings.set({SettingId::WallpaperDirectory}, pictures);
        order(false, true);
    }

    // "Wallpaper Random" and "Wallpaper Sequential" (forwards).
    void order(bool random, bool forwards)
    {
        settings.set(SettingId::WallpaperRandom, random);
        settings.set(SettingId::WallpaperSequential, forwards);
    }

    // Built at the first call, so a test can put files, settings and draw in place before the
    // changer exists. After m_changer.reset() the next call builds a new one over the same
    // settings.
    WallpaperChanger& changer()
    {
        if (!m_changer)
            m_changer = std::make_unique<WallpaperChanger>(settings, view, setter, program, draw);
        return *m_changer;
    }

    // One change, to its end: the listing and the picture are read on the worker.
    void change()
    {
        changer().SetNextWallpaper();
        settle();
    }
    // The assertion is fatal to this helper alone: on a timeout settle() returns and the calling
    // test goes on to its own checks. The predicate calls changer(), so it builds a changer if
    // there is none yet.
    void settle() { ASSERT_TRUE(WaitUntil([&] { return !changer().busy(); })); }

    // Two bytes are enough where just the name matters. A test whose picture must decode uses
    // MakeJpeg instead.
    void touch(const QString& name) { ASSERT_TRUE(WriteFileBytes(pictures + name, "BM")); }

    // The entries, in name order.
    QStringList listed() const
    {
        QStringList names = QDir(pictures).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // Sorted with the same PictureNameLess the program has, so that a test can tell from
        // names[i] which picture comes at index i + 1.
        std::sort(names.begin(), names.end(),
                  [](const QString& a, const QString& b) { return PictureNameLess(a.toUtf8(), b.toUtf8()); });
        return names;
    }

    // The name of the picture the last change chose.
    QString currentName() const { return m_changer ? m_changer->CurrentPicture().mid(pictures.size()) : QString(); }

    // Declared first because the two paths below are built from it; it is also destroyed last, so
    // the tree is removed after the changer has gone.
    QTemporaryDir root;
    // The final separator matters: pictures + name is a full path, and cutting pictures.size()
    // characters off a path leaves the bare name.
    const QString pictures = root.path() + QStringLiteral("/pictures/");
    const QString program = root.path() + QStringLiteral("/program/");
    SettingsModel settings;
    View view;
    FakeWallpaperSetter setter;
    WallpaperChanger::RandomDraw draw;
    // Last of the members and so the first to be destroyed, while the settings, view and setter it
    // was given still exist.
    std::unique_ptr<WallpaperChanger> m_changer;
};

// The index counts from 1: forwards the first of three pictures is 1, and backwards, after a
// reset, the start is 3. The caption carries the same number in its brackets.
TEST_F(WallpaperChangerTest, SequentialStartsAtTheFirstOrLastListedPicture)
{
    touch("a.bmp");
    touch("b.bmp");
    touch("c.bmp");
    change();
    ASSERT_EQ(changer().PictureIndex(), 1);
    const QString first = changer().CurrentPicture();

    order(false, false);
    changer().ResetPictureIndex();
    change();
    EXPECT_EQ(changer().PictureIndex(), 3);
    const QString last = changer().CurrentPicture();

    EXPECT_EQ(setter.calls, (QStringList{first, last}));
    EXPECT_NE(first, last);
    EXPECT_EQ(view.captions.last(), QStringLiteral("&Delete ") + last + QStringLiteral("(3) ?"));
}

// The directory holds them in an order of its own; a person counts img2 before img10.
TEST_F(WallpaperChangerTest, SequentialOrderIsNameOrder)
{
    // Plain byte order would give IMG2, img02 copy, img1, img10. The expected order differs from
    // it in letter case and in the value of the digits, so neither byte order nor the order of
    // creation passes.
    for (const char* name : {"img10.bmp", "IMG2.bmp", "img1.bmp", "img02 copy.bmp"})
        touch(name);
    QStringList shown;
    // Five changes over four pictures: the fifth shows that the order wraps round to img1.bmp.
    for (int i = 0; i < 5; ++i) {
        change();
        shown.append(currentName());
    }
    EXPECT_EQ(shown, (QStringList{"img1.bmp", "IMG2.bmp", "img02 copy.bmp", "img10.bmp", "img1.bmp"}));

    // No reset here: the position is still at the first picture, so one step backwards has to wrap
    // to the last.
    order(false, false);
    change();
    EXPECT_EQ(currentName(), "img10.bmp");
}

// "WallPaper Last Picture" holds the picture a change chose, so that the first change
// of the next run goes on from it, in either direction, also when it has gone; a text
// that names no picture of the directory starts the order afresh.
TEST_F(WallpaperChangerTest, ANewRunGoesOnFromTheLastPictureShown)
{
    for (const char* name : {"img1.bmp", "img2.bmp", "img10.bmp"})
        touch(name);
    // Two changes from an empty setting reach the second name, and that path is what the setting
    // must then hold.
    change();
    change();
    EXPECT_EQ(settings.text(SettingId::WallpaperLastPicture), pictures + "img2.bmp");

    const struct {
        QString last;
        bool forwards;
        const char* next;
    } rows[] = {
        {pictures + "img2.bmp", true, "img10.bmp"},
        {pictures + "img2.bmp", false, "img1.bmp"},
        {pictures + "img10.bmp", true, "img1.bmp"},
        {pictures + "img5.bmp", true, "img10.bmp"},  // gone: the one after where it stood
        {pictures + "img5.bmp", false, "img2.bmp"},
        {root.path() + "/elsewhere/img1.bmp", true, "img1.bmp"},
        {root.path() + "/elsewhere/img1.bmp", false, "img10.bmp"},
        {pictures + "sub/img1.bmp", true, "img1.bmp"},
        {pictures, true, "img1.bmp"},
        {pictures + "img1\\q.bmp", true, "img1.bmp"},  // no path: unreadable
        {QString(), true, "img1.bmp"},
    };
    // Each row is a run of its own. For example, img5.bmp is not among img1, img2 and img10, so
    // forwards goes to img10, the next name after its place, and backwards to img2, the one before
    // it.
    for (const auto& row : rows) {
        // The old changer goes before the setting is written, so that the next one has nothing but
        // the stored text to go on from.
        m_changer.reset();
        settings.set(SettingId::WallpaperLastPicture, row.last);
        order(false, row.forwards);
        change();
        EXPECT_EQ(currentName(), row.next) << row.last.toStdString() << (row.forwards ? " forwards" : " backwards");
        // The new choice replaces the stored text, also where that text was empty, unreadable or
        // from another directory.
        EXPECT_EQ(settings.text(SettingId::WallpaperLastPicture), pictures + row.next);
    }
}

// A name from a Latin-1 system is kept by its bytes, as its text in NUBO.INI says them.
TEST_F(WallpaperChangerTest, TheLastPictureIsKeptByItsBytes)
{
    const QByteArray latin1 = QFile::encodeName(pictures) + "caf\xe9.bmp";
    // The file is made under a plain name and renamed through the C library, because a QString
    // path cannot carry the single byte 0xe9.
    ASSERT_TRUE(WriteFileBytes(pictures + "plain", "BM"));
    ASSERT_EQ(::rename(QFile::encodeName(pictures + "plain").constData(), latin1.constData()), 0);
    touch("cafe.bmp");
    touch("cafe1.bmp");
    change();
    change();
    ASSERT_EQ(changer().CurrentPictureFile(), latin1);
    // In the setting the byte is spelled out as the four characters \xe9, so the text stays plain
    // ASCII.
    EXPECT_EQ(settings.text(SettingId::WallpaperLastPicture), pictures + "caf\\xe9.bmp");

    // The new run must turn that text back into the byte to find its place. If it could not, the
    // order would start afresh at cafe.bmp instead of going on to cafe1.bmp.
    m_changer.reset();
    change();
    EXPECT_EQ(currentName(), "cafe1.bmp");
    ::unlink(latin1.constData());
}

TEST_F(WallpaperChangerTest, ChoosingTheDirectoryAgainForgetsTheLastPicture)
{
    touch("a.bmp");
    touch("b.bmp");
    settings.set(SettingId::WallpaperLastPicture, pictures + "a.bmp");
    // The reset clears the stored text as well as the index. Had a.bmp been kept, the change below
    // would go on to b.bmp.
    changer().ResetPictureIndex();
    EXPECT_EQ(settings.text(SettingId::WallpaperLastPicture), QString());
    change();
    EXPECT_EQ(currentName(), "a.bmp");
}

TEST_F(WallpaperChangerTest, RandomOrderKeepsTheLastPictureButDoesNotGoOnFromIt)
{
    touch("a.bmp");
    touch("b.bmp");
    touch("c.bmp");
    settings.set(SettingId::WallpaperLastPicture, pictures + "a.bmp");
    order(true, true);
    // A draw counts from 0, so 0 is a.bmp. Going on from the stored a.bmp would give b.bmp, which
    // tells the two behaviours apart.
    draw = [](int) { return 0; };
    change();
    EXPECT_EQ(currentName(), "a.bmp");
    EXPECT_EQ(settings.text(SettingId::WallpaperLastPicture), pictures + "a.bmp");
}

// A directory typed without its final "/" is that directory: each change shows its
// pictures and the count finds them.
TEST_F(WallpaperChangerTest, DirectoryWithoutItsFinalSeparatorIsThatDirectory)
{
    touch("a.bmp");
    touch("b.jpg");
    QString withoutSeparator = pictures;
    withoutSeparator.chop(1);
    settings.set({SettingId::WallpaperDirectory}, withoutSeparator);
    // The count goes by the names: b.jpg holds no JPEG data and is counted all the same.
    EXPECT_EQ(changer().CountPictures(withoutSeparator), 2);
    change();
    EXPECT_EQ(setter.calls, QStringList{pictures + "a.bmp"});
    EXPECT_EQ(view.captions, QStringList{QStringLiteral("&Delete ") + pictures + "a.bmp(1) ?"});
}

TEST_F(WallpaperChangerTest, BackwardsFromBeyondAShrunkenListGivesTheFirst)
{
    // Names p00 to p11, padded to two digits. Ten changes bring the index to 10, and removing p03
    // to p11 then leaves three pictures.
    for (int i = 0; i < 12; ++i)
        touch(QStringLiteral("p%1.bmp").arg(i, 2, 10, QLatin1Char('0')));
    for (int i = 0; i < 10; ++i)
        change();
    ASSERT_EQ(changer().PictureIndex(), 10);
    for (int i = 3; i < 12; ++i)
        QFile::remove(pictures + QStringLiteral("p%1.bmp").arg(i, 2, 10, QLatin1Char('0')));

    order(false, false);
    // One step back from 10 would be 9, which is outside the list of three; the expected choice is
    // the first picture, not the last.
    change();
    EXPECT_EQ(changer().PictureIndex(), 1);
}

// A list of one must not end in a search for a different picture, and choosing the same one again
// still hands it to the desktop.
TEST_F(WallpaperChangerTest, RandomOrderWithOnePictureChoosesItEveryTime)
{
    touch("only.bmp");
    order(true, true);
    change();
    change();
    EXPECT_EQ(changer().PictureIndex(), 1);
    EXPECT_EQ(setter.calls, (QStringList{pictures + "only.bmp", pictures + "only.bmp"}));
}

TEST_F(WallpaperChangerTest, RandomOrderDrawsAmongTheListedPictures)
{
    touch("a.bmp");
    touch("b.bmp");
    QList<int> drawnFrom;
    // The function is given the number of listed pictures, here 2, and returns a position from 0.
    // Its 1 is therefore index 2, and one change draws once.
    draw = [&](int n) { drawnFrom.append(n); return 1; };
    order(true, false);
    change();
    EXPECT_EQ(drawnFrom, QList<int>{2});
    EXPECT_EQ(changer().PictureIndex(), 2);
}

TEST_F(WallpaperChangerTest, EmptyOrMissingDirectoryChangesNothing)
{
    change();
    settings.set({SettingId::WallpaperDirectory}, root.path() + QStringLiteral("/missing/"));
    change();
    EXPECT_EQ(changer().PictureIndex(), 0);
    // A single space is what CurrentPicture gives while nothing has been chosen; the test of a
    // delete before any change relies on it.
    EXPECT_EQ(changer().CurrentPicture(), QStringLiteral(" "));
    EXPECT_TRUE(view.captions.isEmpty());
    EXPECT_TRUE(setter.calls.isEmpty());
}

TEST_F(WallpaperChangerTest, JpegBecomesTheBitmapOtherNamesGoAsTheyAre)
{
    // The capital extension is deliberate: .JPG counts as JPEG.
    ASSERT_TRUE(MakeJpeg(pictures + "photo.JPG", 33, 17));
    change();
    const QString bitmap = program + QStringLiteral("NuboWall.bmp");
    EXPECT_EQ(setter.calls, QStringList{bitmap});
    // 33 * 3 is 99 bytes, padded to a multiple of four, so the file is 54 + 1700 = 1754 bytes.
    EXPECT_EQ(QFileInfo(bitmap).size(), 54 + 100 * 17);  // rows of 33 * 3 bytes padded to 100

    QFile::remove(pictures + "photo.JPG");
    // The content is a real JPEG this time, so it is the name alone that sends the file to the
    // desktop unconverted.
    ASSERT_TRUE(MakeJpeg(pictures + "photo.jpgx", 8, 8));
    change();
    EXPECT_EQ(setter.calls.last(), pictures + QStringLiteral("photo.jpgx"));
}

TEST_F(WallpaperChangerTest, MissingBitmapDirectoryIsMade)
{
    ASSERT_TRUE(MakeJpeg(pictures + "photo.jpg", 8, 8));
    // Takes away the directory that SetUp made; the change has to make it again before it can
    // write the bitmap.
    ASSERT_TRUE(QDir(program).removeRecursively());
    change();
    EXPECT_EQ(setter.calls, QStringList{program + QStringLiteral("NuboWall.bmp")});
    EXPECT_TRUE(QFileInfo(program + QStringLiteral("NuboWall.bmp")).isFile());
}

TEST_F(WallpaperChangerTest, UndecodableJpegGoesToTheDesktopItself)
{
    ASSERT_TRUE(WriteFileBytes(pictures + "broken.jpg", "not a JPEG at all"));
    change();
    EXPECT_EQ(setter.calls, QStringList{pictures + QStringLiteral("broken.jpg")});
    // A failed decode leaves no bitmap behind, not even an empty one.
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("NuboWall.bmp")));
}

TEST_F(WallpaperChangerTest, UnwritableBitmapDirectoryEndsTheChangeWithAnErrorAfterTheCaption)
{
    ASSERT_TRUE(MakeJpeg(pictures + "photo.jpg", 16, 16));
    // A plain file takes the directory's place, so the path cannot be created whatever rights the
    // test runs with. Removing permissions instead would not stop root.
    ASSERT_TRUE(QDir(program).removeRecursively() && WriteFileBytes(root.path() + "/program", "a file, not a directory"));
    change();
    ASSERT_EQ(view.errors.size(), 1);
    EXPECT_TRUE(view.errors[0].startsWith(QStringLiteral("Cannot create file \"") + program + "NuboWall.bmp\""))
        << view.errors[0].toStdString();
    EXPECT_TRUE(setter.calls.isEmpty());
    // The choice stands although the picture could not be converted: index and caption were set
    // before the bitmap was written.
    EXPECT_EQ(changer().PictureIndex(), 1);
    EXPECT_EQ(view.captions, QStringList{QStringLiteral("&Delete ") + pictures + "photo.jpg(1) ?"});
}

TEST_F(WallpaperChangerTest, DeleteAsksThenRemovesAndMovesOn)
{
    touch("a.bmp");
    touch("b.bmp");
    change();
    const QString first = changer().CurrentPicture();

    // A refusal keeps the file, hands nothing more to the setter and adds no caption, which is why
    // the Deleted caption is found at position 1 below.
    view.answerOk = false;
    changer().DeleteCurrentPicture();
    settle();
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_EQ(setter.calls.size(), 1);

    view.answerOk = true;
    changer().DeleteCurrentPicture();
    settle();
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_EQ(view.captions.at(1), first + QStringLiteral(" Deleted"));
    // Forwards: the index stepped back and on again, to the picture that followed.
    EXPECT_EQ(changer().PictureIndex(), 1);
    EXPECT_EQ(setter.calls.size(), 2);
    EXPECT_NE(setter.calls.last(), first);
}

TEST_F(WallpaperChangerTest, DeleteRemovesThePictureTheUserWasAskedAbout)
{
    touch("a.bmp");
    touch("b.bmp");
    change();
    const QString asked = changer().CurrentPicture();
    view.whileAsking = [&] { changer().SetNextWallpaper(); };  // Timer2 ticks under the box
    changer().DeleteCurrentPicture();
    settle();
    EXPECT_FALSE(QFileInfo::exists(asked));
    // One file is left of two, so the change started under the box did not lead to a second
    // removal.
    EXPECT_EQ(listed().size(), 1);
    EXPECT_TRUE(view.captions.contains(asked + QStringLiteral(" Deleted")));
}

TEST_F(WallpaperChangerTest, DeletingTheOnlyPictureLeavesTheDeletedCaption)
{
    touch("only.bmp");
    change();
    // After the removal the list is empty, so moving on finds nothing to choose and no new caption
    // covers the Deleted one.
    changer().DeleteCurrentPicture();
    settle();
    EXPECT_EQ(view.captions.last(), pictures + QStringLiteral("only.bmp Deleted"));
    EXPECT_EQ(setter.calls.size(), 1);
    EXPECT_EQ(view.confirmations, 1);
}

TEST_F(WallpaperChangerTest, DeleteBeforeAnyChangeRemovesNoFile)
{
    const QString previous = QDir::currentPath();
    // With nothing chosen the current picture is " ", which as a relative path would name a file
    // in the working directory. The test puts just such a file there to show that it survives.
    ASSERT_TRUE(QDir::setCurrent(pictures));
    touch(" ");
    changer().DeleteCurrentPicture();
    settle();
    EXPECT_TRUE(QFileInfo::exists(pictures + " "));
    EXPECT_EQ(view.captions, QStringList{QStringLiteral("  Deleted")});
    // The working directory belongs to the whole process, and this one is about to be removed with
    // the tree.
    QDir::setCurrent(previous);
}

TEST_F(WallpaperChangerTest, CountHasNoLimitAndIgnoresTheList)
{
    // Two more than the list can hold, so a count taken from the list would come out too small.
    for (int i = 0; i < MaxListedPictures + 2; ++i)
        touch(QStringLiteral("p%1.jpg").arg(i));
    touch("readme.txt");
    EXPECT_EQ(changer().CountPictures(pictures), MaxListedPictures + 2);
    EXPECT_EQ(changer().CountPictures(root.path() + QStringLiteral("/missing/")), 0);
}

TEST_F(WallpaperChangerTest, TimerRunsOnlyWithAnInterval)
{
    // The timer takes milliseconds in an int: 2147483 seconds make 2147483000, just under the
    // limit of 2147483647, while INT_MAX seconds do not fit and leave the timer off. The rows
    // share one timer, so -1 after 5 also shows that a running timer is stopped and its interval
    // cleared.
    const struct {
        int seconds;
        bool active;
        int interval;
    } rows[] = {{0, false, 0}, {5, true, 5000}, {-1, false, 0}, {INT_MAX, false, 0}, {2147483, true, 2147483000}};
    for (const auto& row : rows) {
        settings.set({SettingId::WallpaperChangeInterval}, row.seconds);
        changer().ArmWallpaperTimer();
        EXPECT_EQ(changer().Timer2().isActive(), row.active) << row.seconds;
        EXPECT_EQ(changer().Timer2().interval(), row.interval) << row.seconds;
    }
}

TEST_F(WallpaperChangerTest, TimerTickChangesTheWallpaper)
{
    touch("a.bmp");
    settings.set({SettingId::WallpaperChangeInterval}, 1);
    changer().ArmWallpaperTimer();
    // Two calls, so the timer must repeat and not fire just once; the lone picture is chosen again
    // at the second tick.
    EXPECT_TRUE(WaitUntil([&] { return setter.calls.size() == 2; }, 5000));
}

TEST_F(WallpaperChangerTest, TheGuiThreadDoesNotWaitForTheListing)
{
    touch("a.bmp");
    changer().SetNextWallpaper();
    // No events have run since the request, so the worker's answer cannot have been taken in yet
    // and this check does not depend on timing.
    EXPECT_EQ(changer().PictureIndex(), 0) << "chosen before the listing came back from the worker";
    EXPECT_TRUE(changer().busy());
    settle();
    EXPECT_EQ(changer().PictureIndex(), 1);
    EXPECT_EQ(setter.calls, QStringList{pictures + "a.bmp"});
}

TEST_F(WallpaperChangerTest, ChangesAskedTogetherEachChooseAndOnlyTheLastReachesTheDesktop)
{
    ASSERT_TRUE(MakeJpeg(pictures + "a.jpg", 64, 48));
    touch("b.bmp");
    ASSERT_TRUE(MakeJpeg(pictures + "c.jpg", 48, 64));
    const QStringList names = listed();
    ASSERT_EQ(names.size(), 3);
    // Gives the path the desktop should receive for a name: the converted bitmap for a JPEG, the
    // picture itself otherwise.
    const auto handed = [&](const QString& name) {
        return name.endsWith(".jpg") ? program + QStringLiteral("NuboWall.bmp") : pictures + name;
    };
    // The event loop does not run between the three requests, so they are all waiting when the
    // first listing comes back.
    changer().SetNextWallpaper();
    changer().SetNextWallpaper();
    changer().SetNextWallpaper();
    settle();
    EXPECT_EQ(changer().PictureIndex(), 3) << "each change chose in turn";
    EXPECT_EQ(view.captions.size(), 3);
    EXPECT_EQ(setter.calls, QStringList{handed(names[2])});
    EXPECT_TRUE(view.errors.isEmpty());
}

TEST_F(WallpaperChangerTest, ChangeAskedWhileAPictureIsSentFollowsIt)
{
    ASSERT_TRUE(MakeJpeg(pictures + "a.jpg", 64, 48));
    touch("b.bmp");
    const QStringList names = listed();
    setter.screen = std::make_shared<FakePictureScreen>(32, 24);
    if (names[0] != "a.jpg") {
        change();  // b.bmp
        setter.screen->files.clear();
    }
    setter.screen->hold();
    changer().SetNextWallpaper();  // a.jpg, held on its way to the screen
    // The second request must come when the sending has really begun. Asked earlier, it could
    // replace a.jpg, as in the test of changes asked together.
    ASSERT_TRUE(WaitUntil([&] { return setter.screen->showsStarted() > 0; }));
    changer().SetNextWallpaper();  // b.bmp, after it
    // The waiting change has not chosen yet, so caption and deletion would still concern the
    // picture being sent.
    EXPECT_EQ(changer().CurrentPicture(), pictures + "a.jpg");
    setter.screen->release();
    settle();
    EXPECT_EQ(setter.screen->shown.size(), 1);
    EXPECT_EQ(setter.screen->files, QList<QByteArray>{QFile::encodeName(pictures + "b.bmp")});
    EXPECT_EQ(changer().CurrentPicture(), pictures + "b.bmp");
}

// A plain X server: the JPEG is decoded once, to NuboWall.bmp at full size and to the
// screen's size at the same time; nothing reads the bitmap back or hands it on.
TEST_F(WallpaperChangerTest, PictureScreenGetsTheJpegScaledAndABmpByItsName)
{
    ASSERT_TRUE(MakeJpeg(pictures + "a.jpg", 64, 48));
    setter.screen = std::make_shared<FakePictureScreen>(32, 20);
    change();
    ASSERT_EQ(setter.screen->shown.size(), 1);
    EXPECT_EQ(setter.screen->shown[0].width, 32);
    EXPECT_EQ(setter.screen->shown[0].height, 20);
    // 64 * 3 is 192, already a multiple of four, so the rows have no padding: 54 + 192 * 48 = 9270
    // bytes.
    EXPECT_EQ(QFileInfo(program + "NuboWall.bmp").size(), 54 + 64 * 3 * 48);
    EXPECT_TRUE(setter.calls.isEmpty());

    ASSERT_TRUE(QFile::remove(pictures + "a.jpg"));
    touch("b.bmp");
    ASSERT_TRUE(WriteFileBytes(pictures + "broken.jpg", "not a JPEG at all"));
    // Two changes for the two pictures now present, b.bmp and broken.jpg; the checks hold in
    // whichever order they come.
    change();
    change();
    EXPECT_EQ(setter.screen->files, QList<QByteArray>{QFile::encodeName(pictures + "b.bmp")});
    EXPECT_EQ(setter.screen->shown.size(), 1) << "a JPEG that does not decode shows nothing";
    EXPECT_TRUE(setter.calls.isEmpty());
    EXPECT_TRUE(view.errors.isEmpty());
}

TEST_F(WallpaperChangerTest, VanishedJpegEndsTheChangeWithTheOpenError)
{
    // A dangling link is listed but cannot be opened, as a file removed after the scan.
    ASSERT_TRUE(QFile::link(root.path() + QStringLiteral("/gone.jpg"), pictures + QStringLiteral("gone.jpg")));
    change();
    EXPECT_EQ(view.errors, QStringList{QStringLiteral("Cannot open file \"%1gone.jpg\". No such file or directory").arg(pictures)});
    EXPECT_TRUE(setter.calls.isEmpty());
    // As with the bitmap that cannot be written, the failed picture stays the current one.
    EXPECT_EQ(changer().CurrentPicture(), pictures + QStringLiteral("gone.jpg"));
}

// FIFOs named like pictures, straight and behind a link: the change neither waits for a
// writer nor hands them on; the JPEG one is an error of its own.
TEST_F(WallpaperChangerTest, FifoNamedLikeAPictureIsNotWaitedFor)
{
    for (const char* name : {"fifo.bmp", "fifo.jpg"})
        ASSERT_EQ(::mkfifo(QFile::encodeName(pictures + name).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(pictures + "fifo.bmp", pictures + "link.bmp"));
    // One change for each of the three names. The two .bmp names are passed over without an error;
    // the .jpg accounts for the single message.
    for (int i = 0; i < 3; ++i)
        change();
    EXPECT_TRUE(setter.calls.isEmpty());
    EXPECT_EQ(view.errors, QStringList{QStringLiteral("Cannot open file \"%1fifo.jpg\". It is not a regular file.").arg(pictures)});

    // The same three names again with a picture screen in place, which takes files by another way
    // than setter.calls.
    setter.screen = std::make_shared<FakePictureScreen>(32, 20);
    for (int i = 0; i < 3; ++i)
        change();
    EXPECT_TRUE(setter.screen->files.isEmpty());
    EXPECT_TRUE(setter.screen->shown.empty());
}

// "caf\xe9" as a Latin-1 system names it: no QString holds it, the bytes go from the
// listing to open(), to the desktop and to unlink().
TEST_F(WallpaperChangerTest, NamesThatAreNotUtf8AreUsedByTheirBytes)
{
    const QByteArray bmp = QFile::encodeName(pictures) + "caf\xe9.bmp";
    const QByteArray jpeg = QFile::encodeName(pictures) + "th\xe9.jpg";
    ASSERT_TRUE(WriteFileBytes(pictures + "plain", "BM"));
    ASSERT_EQ(::rename(QFile::encodeName(pictures + "plain").constData(), bmp.constData()), 0);
    ASSERT_TRUE(MakeJpeg(pictures + "plain.jpg", 8, 8));
    ASSERT_EQ(::rename(QFile::encodeName(pictures + "plain.jpg").constData(), jpeg.constData()), 0);

    change();
    change();
    EXPECT_TRUE(view.errors.isEmpty()) << view.errors.join(u'\n').toStdString();
    // Sorted because the test does not depend on which of the two comes first. The JPEG appears as
    // NuboWall.bmp, which proves that it was opened by its bytes and decoded.
    QList<QByteArray> handed = setter.files;
    std::sort(handed.begin(), handed.end());
    EXPECT_EQ(handed, (QList<QByteArray>{bmp, QFile::encodeName(program + "NuboWall.bmp")}));

    // Changes until the .bmp is current, since the deletion must be tried on the name with the odd
    // byte.
    while (changer().CurrentPictureFile() != bmp)
        change();
    changer().DeleteCurrentPicture();
    settle();
    // Asked of the system by the same bytes, as a QFileInfo would need the name in a QString.
    struct stat status {};
    EXPECT_NE(::stat(bmp.constData(), &status), 0) << "the picture itself was deleted";
    ::unlink(jpeg.constData());  // QTemporaryDir cannot name it
}

// The end of the program does not wait for a change that cannot end: the picture screen
// is stuck, and the changer goes after its bound.
TEST_F(WallpaperChangerTest, DestroyingTheChangerWaitsForAStuckChangeOnlyWithinItsBound)
{
    ASSERT_TRUE(MakeJpeg(pictures + "a.jpg", 16, 16));
    auto screen = std::make_shared<FakePictureScreen>(8, 8);
    setter.screen = screen;
    screen->hold();
    changer().SetNextWallpaper();
    // The job must be inside the screen's show before the changer goes; otherwise there would be
    // nothing stuck to wait for.
    ASSERT_TRUE(WaitUntil([&] { return screen->showsStarted() > 0; }));
    m_changer.reset();
    screen->release();  // the stuck job ends now, on its own
    // Two owners remain, this variable and setter.screen. Waiting for the job to let go of its own
    // share keeps it from running on into the next test.
    ASSERT_TRUE(WaitUntil([&] { return screen.use_count() == 2; }));
}

}  // namespace
