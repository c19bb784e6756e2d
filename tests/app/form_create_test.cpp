/*
 * Checks the program's start: the steps run in order, a failing one stops them with its message,
 * and the settings file decides how the window, menu, tray and timers come up. Most tests write
 * settings, build a rig over fakes, call FormCreate and look at the result. Errors go to a
 * recorder in place of a box, so that no test waits for a click.
 */
#include "app/error_box.h"
#include "app/form_create.h"
#include "app/main_window.h"
#include "app/popup_menu.h"
#include "base/user_error.h"
#include "main_window_fixture.h"
#include "widgets/neato_meter.h"

#include <QAction>
#include <QCoreApplication>
#include <QStringList>

namespace {

// Records what the error box would show.
class ErrorBoxRecorder {
public:
    ErrorBoxRecorder()
        : m_previous(SetErrorPresenter([this](ErrorKind, const QString& text) { texts << text; }))
    {
    }
    // Puts back the presenter found at construction, because the lambda installed there uses this
    // object.
    ~ErrorBoxRecorder() { SetErrorPresenter(std::move(m_previous)); }

    QStringList texts;

private:
    ErrorPresenter m_previous;
};

TEST(StartSteps, AFailingStepStopsTheSequenceAndShowsItsText)
{
    ErrorBoxRecorder errorBox;
    QStringList ran;
    const std::vector<StartStep> steps = {
        {"first", [&] { ran << "first"; }},
        {"failing", [&] { ran << "failing"; throw UserError("'x' is not a valid date and time"); }},
        {"after", [&] { ran << "after"; }},
    };

    EXPECT_FALSE(RunStartSteps(steps));
    EXPECT_EQ(ran, QStringList({"first", "failing"}));
    EXPECT_EQ(errorBox.texts, QStringList({"'x' is not a valid date and time"}));
}

class FormCreateTest : public MainWindowTest {};

// A bad value costs its own key only: the message shows and the start goes on.
TEST_F(FormCreateTest, UnreadableAlarmTimeIsReportedAndTheStartGoesOn)
{
    // The unreadable value comes first on purpose: the two keys after it are checked below to show
    // that reading went on past it.
    writeIni("Alarm-1 Time=not a date\nHide Title=1\nAlarm-2 Message=kept\n");
    ErrorBoxRecorder errorBox;
    auto rig = makeRig();

    // True although an error was reported: a bad value is not a failed step, unlike the UserError
    // in the test above.
    EXPECT_TRUE(FormCreate(*rig->program));

    EXPECT_EQ(errorBox.texts, QStringList({"'not a date' is not a valid date and time"}));
    EXPECT_TRUE(rig->form->tray().trayAdded());
    EXPECT_TRUE(rig->form->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(rig->form->windowTitle().isEmpty());
    EXPECT_EQ(rig->settings().text({SettingId::AlarmMessage, 2}), "kept");
}

TEST_F(FormCreateTest, DefaultStartShowsTheBatteryAndTheTrayIcon)
{
    ErrorBoxRecorder errorBox;
    // On mains, fully charged, with no time left to tell, which the window title words as "Full
    // Battery".
    auto rig = makeRig({1, 100, -1});

    EXPECT_TRUE(FormCreate(*rig->program));

    EXPECT_TRUE(errorBox.texts.isEmpty());
    EXPECT_EQ(rig->form->windowTitle(), "Full Battery");
    // Must be an ASSERT, since front() on an empty list is not allowed. The first request has to
    // add the icon, with the tip text at its end.
    ASSERT_FALSE(rig->tray->requests.isEmpty());
    EXPECT_TRUE(rig->tray->requests.front().startsWith("add "));
    EXPECT_TRUE(rig->tray->requests.front().endsWith("\"Nubo! Battery Monitor\""));
    EXPECT_TRUE(rig->form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(rig->form->windowFlags().testFlag(Qt::FramelessWindowHint));
    // 42 is the inside height for a window with both the clock and the battery readout.
    EXPECT_EQ(rig->form->requestedInsideSize(), QSize(139, 42));
}

// With sounds on every battery update beeps: the start runs one, so the start beeps once,
// with the hidden title applied as well.
TEST_F(FormCreateTest, StartBeepsOnceWithSoundsOn)
{
    for (const char* hideTitle : {"0", "1"}) {
        writeIni(QStringLiteral("Sound=1\nHide Title=%1\n").arg(QLatin1String(hideTitle)));
        // A new rig for each pass, so the beeps counted below belong to one start only.
        auto rig = makeRig({1, 100, -1});
        EXPECT_TRUE(FormCreate(*rig->program));
        EXPECT_EQ(rig->sound.beeps(), 1) << "Hide Title=" << hideTitle;
        EXPECT_EQ(rig->form->windowFlags().testFlag(Qt::FramelessWindowHint), hideTitle[0] == '1');
        EXPECT_EQ(rig->form->windowTitle(), "Full Battery");
    }
}

TEST_F(FormCreateTest, HiddenTitleAtStartRemovesTheFrame)
{
    writeIni("Hide Title=1\nStayOnTop=0\n");
    auto rig = makeRig();

    FormCreate(*rig->program);

    EXPECT_TRUE(rig->menu().item("NoTitle")->isChecked());
    EXPECT_TRUE(rig->form->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(rig->form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Narrower than the 139 of a window with a title, while the height stays at 42.
    EXPECT_EQ(rig->form->requestedInsideSize(), QSize(105, 42));
}

TEST_F(FormCreateTest, MinimizedAtStartLeavesOnlyTheTrayIcon)
{
    // Asks for no tray icon and a minimized window at once. The icon is expected all the same, as
    // nothing else of the program would be left on the screen.
    writeIni("Minimized=1\nIcons=0\n");
    auto rig = makeRig();
    FormCreate(*rig->program);
    EXPECT_TRUE(rig->menu().item("DisplayIcons")->isChecked());

    rig->form->show();
    // Work that was posted while showing the window has to run before its visibility means
    // anything.
    QCoreApplication::processEvents();

    EXPECT_FALSE(rig->form->isVisible());
    EXPECT_TRUE(rig->menu().item("MinimizeItem")->isChecked());
    EXPECT_FALSE(rig->menu().item("OnTop")->isVisible());
    EXPECT_FALSE(rig->menu().item("NoTitle")->isVisible());
    EXPECT_TRUE(rig->tray->shown());
}

TEST_F(FormCreateTest, NotMinimizedTheWindowStaysShown)
{
    // The counterpart of the test above: without the setting, the same show and event pass must
    // leave the window alone.
    auto rig = makeRig();
    FormCreate(*rig->program);

    rig->form->show();
    QCoreApplication::processEvents();

    EXPECT_TRUE(rig->form->isVisible());
    EXPECT_FALSE(rig->menu().item("MinimizeItem")->isChecked());
}

// One settings text and what the menu and the performance timer should look like after a start
// with it.
struct ModeRow {
    const char* ini;
    const char* checkedChime;  // objectName of the chime item ticked, "" for none
    const char* checkedPerf;   // objectName of the performance item ticked
    bool timer3Enabled;
};

class StartCheckMarks : public FormCreateTest, public ::testing::WithParamInterface<ModeRow> {};

TEST_P(StartCheckMarks, ChimeAndPerformanceItemsFollowTheSettings)
{
    const ModeRow row = GetParam();
    writeIni(QString::fromLatin1(row.ini));
    auto rig = makeRig();
    FormCreate(*rig->program);
    PopupMenu& menu = rig->menu();

    QString chime;
    // The names of all ticked items are joined, so two ticks in one group give a longer text and
    // fail, and no tick gives an empty one.
    for (QAction* item : {menu.item("TestCX"), menu.item("TestC1"), menu.item("TestCH"), menu.item("TestCT")})
        if (item->isChecked())
            chime += item->objectName();
    QString perf;
    for (QAction* item : {menu.item("PerfO"), menu.item("PerfN"), menu.item("PerfK"), menu.item("PerfM")})
        if (item->isChecked())
            perf += item->objectName();
    EXPECT_EQ(chime, row.checkedChime);
    EXPECT_EQ(perf, row.checkedPerf);
    EXPECT_EQ(rig->program->performanceMonitor().performanceTimerEnabled(), row.timer3Enabled);
    // The form has not been shown, so isVisible() would be false in any case. isVisibleTo tells
    // whether the meter would appear along with the form.
    EXPECT_EQ(rig->components().NeatoMeter2->isVisibleTo(rig->form), menu.item("CPUMeter")->isChecked());
}

// Covers each valid mode and then values out of range: chime 7 ticks nothing, while performance
// display 9 ends up at PerfN, as 1 does. The last two rows turn the CPU meter off, where the timer
// runs only if the read-out needs it.
INSTANTIATE_TEST_SUITE_P(Settings, StartCheckMarks, ::testing::Values(
    ModeRow{"Chimer=0\n", "TestCX", "PerfO", true},
    ModeRow{"Chimer=1\nPerformance Display=1\n", "TestC1", "PerfN", true},
    ModeRow{"Chimer=2\nPerformance Display=2\n", "TestCH", "PerfK", true},
    ModeRow{"Chimer=3\nPerformance Display=3\n", "TestCT", "PerfM", true},
    ModeRow{"Chimer=7\nPerformance Display=9\n", "", "PerfN", true},
    ModeRow{"CPU Meter=0\nPerformance Display=0\n", "TestCX", "PerfO", false},
    // The CPU meter step leaves Timer3 as it was; the read-out in mode 2 then enables it.
    ModeRow{"CPU Meter=0\nPerformance Display=2\n", "TestCX", "PerfK", true}));

} // namespace
