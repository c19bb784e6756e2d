#include "wallpaper/wallpaper_changer.h"

#include "config/settings_model.h"
#include "base/user_error.h"
#include "fakes/fake_wallpaper_setter.h"
#include "wallpaper/picture_fixtures.h"
#include "wallpaper/picture_scan.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <map>

namespace {

class View final : public WallpaperView {
public:
    void setDeleteCaption(const QString& caption) override { captions.append(caption); }
    bool confirmDelete() override
    {
        ++confirmations;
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
// them that converts on the GUI thread unless a test asks for the worker.
class WallpaperChangerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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

    WallpaperChanger& changer(qint64 syncPixels = WallpaperChanger::DefaultSyncPixels)
    {
        if (!m_changer)
            m_changer = std::make_unique<WallpaperChanger>(settings, view, setter, program, draw, syncPixels);
        return *m_changer;
    }

    void touch(const QString& name) { ASSERT_TRUE(WriteFileBytes(pictures + name, "BM")); }

    // The pictures in the order the scan lists them.
    QStringList listed() const
    {
        QStringList names;
        for (const QString& name : QDir(pictures).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                                            QDir::Unsorted))
            names.append(name);
        return names;
    }

    QTemporaryDir root;
    const QString pictures = root.path() + QStringLiteral("/pictures/");
    const QString program = root.path() + QStringLiteral("/program/");
    SettingsModel settings;
    View view;
    FakeWallpaperSetter setter;
    WallpaperChanger::RandomDraw draw;
    std::unique_ptr<WallpaperChanger> m_changer;
};

TEST_F(WallpaperChangerTest, SequentialStartsAtTheFirstOrLastListedPicture)
{
    touch("a.bmp");
    touch("b.bmp");
    touch("c.bmp");
    changer().SetNextWallpaper();
    ASSERT_EQ(changer().PictureIndex(), 1);
    const QString first = changer().CurrentPicture();

    order(false, false);
    changer().ResetPictureIndex();
    changer().SetNextWallpaper();
    EXPECT_EQ(changer().PictureIndex(), 3);
    const QString last = changer().CurrentPicture();

    EXPECT_EQ(setter.calls, (QStringList{first, last}));
    EXPECT_NE(first, last);
    EXPECT_EQ(view.captions.last(), QStringLiteral("&Delete ") + last + QStringLiteral("(3) ?"));
}

TEST_F(WallpaperChangerTest, BackwardsFromBeyondAShrunkenListGivesTheFirst)
{
    for (int i = 0; i < 12; ++i)
        touch(QStringLiteral("p%1.bmp").arg(i, 2, 10, QLatin1Char('0')));
    for (int i = 0; i < 10; ++i)
        changer().SetNextWallpaper();
    ASSERT_EQ(changer().PictureIndex(), 10);
    for (int i = 3; i < 12; ++i)
        QFile::remove(pictures + QStringLiteral("p%1.bmp").arg(i, 2, 10, QLatin1Char('0')));

    order(false, false);
    changer().SetNextWallpaper();
    EXPECT_EQ(changer().PictureIndex(), 1);
}

TEST_F(WallpaperChangerTest, RandomOrderWithOnePictureChoosesItEveryTime)
{
    touch("only.bmp");
    order(true, true);
    changer().SetNextWallpaper();
    changer().SetNextWallpaper();
    EXPECT_EQ(changer().PictureIndex(), 1);
    EXPECT_EQ(setter.calls, (QStringList{pictures + "only.bmp", pictures + "only.bmp"}));
}

TEST_F(WallpaperChangerTest, RandomOrderDrawsAmongTheListedPictures)
{
    touch("a.bmp");
    touch("b.bmp");
    QList<int> drawnFrom;
    draw = [&](int n) { drawnFrom.append(n); return 1; };
    order(true, false);
    changer().SetNextWallpaper();
    EXPECT_EQ(drawnFrom, QList<int>{2});
    EXPECT_EQ(changer().PictureIndex(), 2);
}

TEST_F(WallpaperChangerTest, EmptyOrMissingDirectoryChangesNothing)
{
    changer().SetNextWallpaper();
    settings.set({SettingId::WallpaperDirectory}, root.path() + QStringLiteral("/missing/"));
    changer().SetNextWallpaper();
    EXPECT_EQ(changer().PictureIndex(), 0);
    EXPECT_EQ(changer().CurrentPicture(), QStringLiteral(" "));
    EXPECT_TRUE(view.captions.isEmpty());
    EXPECT_TRUE(setter.calls.isEmpty());
}

TEST_F(WallpaperChangerTest, JpegBecomesTheBitmapOtherNamesGoAsTheyAre)
{
    ASSERT_TRUE(MakeJpeg(pictures + "photo.JPG", 33, 17));
    changer().SetNextWallpaper();
    const QString bitmap = program + QStringLiteral("NuboWall.bmp");
    EXPECT_EQ(setter.calls, QStringList{bitmap});
    EXPECT_EQ(QFileInfo(bitmap).size(), 54 + 100 * 17);  // rows of 33 * 3 bytes padded to 100

    QFile::remove(pictures + "photo.JPG");
    ASSERT_TRUE(MakeJpeg(pictures + "photo.jpgx", 8, 8));
    changer().SetNextWallpaper();
    EXPECT_EQ(setter.calls.last(), pictures + QStringLiteral("photo.jpgx"));
}

TEST_F(WallpaperChangerTest, MissingBitmapDirectoryIsMade)
{
    ASSERT_TRUE(MakeJpeg(pictures + "photo.jpg", 8, 8));
    ASSERT_TRUE(QDir(program).removeRecursively());
    changer().SetNextWallpaper();
    EXPECT_EQ(setter.calls, QStringList{program + QStringLiteral("NuboWall.bmp")});
    EXPECT_TRUE(QFileInfo(program + QStringLiteral("NuboWall.bmp")).isFile());
}

TEST_F(WallpaperChangerTest, UndecodableJpegGoesToTheDesktopItself)
{
    ASSERT_TRUE(WriteFileBytes(pictures + "broken.jpg", "not a JPEG at all"));
    changer().SetNextWallpaper();
    EXPECT_EQ(setter.calls, QStringList{pictures + QStringLiteral("broken.jpg")});
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("NuboWall.bmp")));
}

TEST_F(WallpaperChangerTest, UnwritableBitmapDirectoryEndsTheChangeWithAnErrorAfterTheCaption)
{
    ASSERT_TRUE(MakeJpeg(pictures + "photo.jpg", 16, 16));
    ASSERT_TRUE(QDir(program).removeRecursively() && WriteFileBytes(root.path() + "/program", "a file, not a directory"));
    try {
        changer().SetNextWallpaper();
        ADD_FAILURE() << "no error";
    } catch (const UserError& error) {
        EXPECT_TRUE(error.text().startsWith(QStringLiteral("Cannot create file \"") + program + "NuboWall.bmp\""))
            << error.text().toStdString();
    }
    EXPECT_TRUE(setter.calls.isEmpty());
    EXPECT_EQ(changer().PictureIndex(), 1);
    EXPECT_EQ(view.captions, QStringList{QStringLiteral("&Delete ") + pictures + "photo.jpg(1) ?"});
}

TEST_F(WallpaperChangerTest, DeleteAsksThenRemovesAndMovesOn)
{
    touch("a.bmp");
    touch("b.bmp");
    changer().SetNextWallpaper();
    const QString first = changer().CurrentPicture();

    view.answerOk = false;
    changer().DeleteCurrentPicture();
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_EQ(setter.calls.size(), 1);

    view.answerOk = true;
    changer().DeleteCurrentPicture();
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
    changer().SetNextWallpaper();
    const QString asked = changer().CurrentPicture();
    view.whileAsking = [&] { changer().SetNextWallpaper(); };  // Timer2 ticks under the box
    changer().DeleteCurrentPicture();
    EXPECT_FALSE(QFileInfo::exists(asked));
    EXPECT_EQ(listed().size(), 1);
    EXPECT_TRUE(view.captions.contains(asked + QStringLiteral(" Deleted")));
}

TEST_F(WallpaperChangerTest, DeletingTheOnlyPictureLeavesTheDeletedCaption)
{
    touch("only.bmp");
    changer().SetNextWallpaper();
    changer().DeleteCurrentPicture();
    EXPECT_EQ(view.captions.last(), pictures + QStringLiteral("only.bmp Deleted"));
    EXPECT_EQ(setter.calls.size(), 1);
    EXPECT_EQ(view.confirmations, 1);
}

TEST_F(WallpaperChangerTest, DeleteBeforeAnyChangeRemovesNoFile)
{
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(pictures));
    touch(" ");
    changer().DeleteCurrentPicture();
    EXPECT_TRUE(QFileInfo::exists(pictures + " "));
    EXPECT_EQ(view.captions, QStringList{QStringLiteral("  Deleted")});
    QDir::setCurrent(previous);
}

TEST_F(WallpaperChangerTest, CountHasNoLimitAndIgnoresTheList)
{
    for (int i = 0; i < MaxListedPictures + 2; ++i)
        touch(QStringLiteral("p%1.jpg").arg(i));
    touch("readme.txt");
    EXPECT_EQ(changer().CountPictures(pictures), MaxListedPictures + 2);
    EXPECT_EQ(changer().CountPictures(root.path() + QStringLiteral("/missing/")), 0);
}

TEST_F(WallpaperChangerTest, TimerRunsOnlyWithAnInterval)
{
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
    EXPECT_TRUE(WaitUntil([&] { return setter.calls.size() == 2; }, 5000));
}

TEST_F(WallpaperChangerTest, LargeJpegConvertsOnTheWorkerAndTheLastLaterChangeFollows)
{
    ASSERT_TRUE(MakeJpeg(pictures + "a.jpg", 64, 48));
    touch("b.bmp");
    ASSERT_TRUE(MakeJpeg(pictures + "c.jpg", 48, 64));
    const QStringList names = listed();
    ASSERT_EQ(names.size(), 3);
    const auto handed = [&](const QString& name) {
        return name.endsWith(".jpg") ? program + QStringLiteral("NuboWall.bmp") : pictures + name;
    };
    WallpaperChanger& worker = changer(0);

    worker.SetNextWallpaper();
    EXPECT_TRUE(setter.calls.isEmpty()) << "the conversion runs on the worker";
    worker.SetNextWallpaper();
    worker.SetNextWallpaper();
    EXPECT_EQ(worker.PictureIndex(), 3) << "each change chooses at once";
    EXPECT_EQ(view.captions.size(), 3);
    ASSERT_TRUE(WaitUntil([&] { return !worker.busy(); }));

    EXPECT_EQ(setter.calls, (QStringList{handed(names[0]), handed(names[2])}));
    EXPECT_TRUE(view.errors.isEmpty());
}

TEST_F(WallpaperChangerTest, BitmapChosenDuringAConversionWaitsForIt)
{
    ASSERT_TRUE(MakeJpeg(pictures + "a.jpg", 64, 48));
    touch("b.bmp");
    const QStringList names = listed();
    WallpaperChanger& worker = changer(0);
    order(false, true);
    const bool jpegFirst = names[0] == "a.jpg";
    if (!jpegFirst) {
        worker.SetNextWallpaper();  // b.bmp, at once
        setter.calls.clear();
    }
    worker.SetNextWallpaper();  // a.jpg, on the worker
    worker.SetNextWallpaper();  // b.bmp
    EXPECT_TRUE(setter.calls.isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return !worker.busy(); }));
    EXPECT_EQ(setter.calls, (QStringList{program + QStringLiteral("NuboWall.bmp"), pictures + QStringLiteral("b.bmp")}));
}

TEST_F(WallpaperChangerTest, ErrorOnTheWorkerReachesTheErrorBox)
{
    ASSERT_TRUE(MakeJpeg(pictures + "a.jpg", 16, 16));
    ASSERT_TRUE(QDir(program).removeRecursively() && WriteFileBytes(root.path() + "/program", "a file, not a directory"));
    WallpaperChanger& worker = changer(0);
    worker.SetNextWallpaper();
    ASSERT_TRUE(WaitUntil([&] { return !worker.busy(); }));
    ASSERT_EQ(view.errors.size(), 1);
    EXPECT_TRUE(view.errors[0].startsWith(QStringLiteral("Cannot create file"))) << view.errors[0].toStdString();
    EXPECT_TRUE(setter.calls.isEmpty());
}

TEST_F(WallpaperChangerTest, VanishedJpegEndsTheChangeWithTheOpenError)
{
    // A dangling link is listed but cannot be opened, as a file removed after the scan.
    ASSERT_TRUE(QFile::link(root.path() + QStringLiteral("/gone.jpg"), pictures + QStringLiteral("gone.jpg")));
    EXPECT_THROW(changer().SetNextWallpaper(), UserError);
    EXPECT_TRUE(setter.calls.isEmpty());
    EXPECT_EQ(changer().CurrentPicture(), pictures + QStringLiteral("gone.jpg"));
}

}  // namespace
