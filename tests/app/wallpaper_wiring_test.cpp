#include "app/popup_menu.h"
#include "main_window_fixture.h"
#include "wallpaper/picture_fixtures.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>


namespace {

// The main window with its real wallpaper changer. No desktop is named in the environment
// while a test runs, so no test sets the wallpaper of the desktop it runs on.
class WallpaperWiringTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK"}) {
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            qunsetenv(name);
        }
        ASSERT_TRUE(QDir().mkpath(pictures()));
    }

    void TearDown() override
    {
        for (const Saved& saved : m_saved) {
            if (saved.set)
                qputenv(saved.name, saved.value);
        }
    }

    QString pictures() const { return programDirectory() + QStringLiteral("pictures/"); }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    QList<Saved> m_saved;
};

// One change, to its end: the listing and the picture are read off the GUI thread.
void changeAndWait(WallpaperChanger& changer)
{
    changer.SetNextWallpaper();
    QDeadlineTimer deadline(10000);
    while (changer.busy() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(changer.busy());
}

TEST_F(WallpaperWiringTest, LoadedBackwardsOrderStartsAtTheLastPictureAndTheMenuNamesIt)
{
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        ASSERT_TRUE(WriteFileBytes(pictures() + QLatin1String(name), "BM"));
    writeIni(QStringLiteral("Wallpaper Random=0\nWallpaper Sequential=0\nWallPaper Directory=%1\n").arg(pictures()));
    auto rig = makeRig();
    rig->session().LoadSettings();

    changeAndWait(rig->program->wallpaperChanger());
    EXPECT_EQ(rig->menu().item("Delete1")->text(),
              QStringLiteral("&Delete ") + pictures() + QStringLiteral("c.bmp(3) ?"));
}

TEST_F(WallpaperWiringTest, PortableCopyWritesTheBitmapIntoItsProgramDirectory)
{
    ASSERT_TRUE(MakeJpeg(pictures() + QStringLiteral("photo.jpg"), 12, 8));
    writeIni(QStringLiteral("WallPaper Directory=%1\n").arg(pictures()));
    auto rig = makeRig();
    rig->session().LoadSettings();

    changeAndWait(rig->program->wallpaperChanger());
    EXPECT_EQ(QFileInfo(programDirectory() + QStringLiteral("NuboWall.bmp")).size(), 54 + 36 * 8);
}

}  // namespace
