/*
 * Starts the program on a given INI text with preset statistics and checks how the performance
 * settings and menu items decide what the labels and the bar show and whether the refresh timer
 * runs. startWith writes the INI first, then builds the rig, adds the statistics and runs
 * FormCreate. Refreshes are forced by calling Timer3Timer or by moving the rig's clock and
 * ticking, so no test waits for real time. The two helper predicates tell which of the two label
 * layouts is on.
 */
#include "app/form_create.h"
#include "app/main_window.h"
#include "app/popup_menu.h"
#include "app/user_click.h"
#include "main_window_fixture.h"
#include "widgets/led_clock.h"
#include "widgets/led_label.h"
#include "widgets/neato_meter.h"

#include "perf/perf_dialog.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString CpuUsage = QStringLiteral("KERNEL\\CPUUsage");

class PerformanceWindowTest : public MainWindowTest {
protected:
    // The order matters: the INI has to exist before anything reads it, and the statistics have to
    // be there when FormCreate runs. FormCreate is checked with EXPECT because an ASSERT cannot be
    // used in a function that returns a value.
    std::unique_ptr<MainWindowRig> startWith(const QString& ini)
    {
        writeIni(ini);
        auto rig = makeRig();
        rig->statistics.add(CpuUsage, 37);
        rig->statistics.add(QStringLiteral("DISK\\KBytesRead"), 0, true);
        EXPECT_TRUE(FormCreate(*rig->program));
        return rig;
    }

    // isVisibleTo() tells whether a label would show if the form did, so the answer holds even
    // when the form itself is not on screen.
    static bool readoutShown(const TForm1& form)
    {
        return form.components().LEDLabel3->isVisibleTo(&form) && !form.components().LEDLabel1->isVisibleTo(&form)
               && !form.components().LEDLabel2->isVisibleTo(&form);
    }

    // Not the plain opposite of readoutShown: with a mix of labels showing both are false, so a
    // half-made switch fails whichever one a test expects.
    static bool batteryShown(const TForm1& form)
    {
        return !form.components().LEDLabel3->isVisibleTo(&form) && form.components().LEDLabel1->isVisibleTo(&form)
               && form.components().LEDLabel2->isVisibleTo(&form);
    }
};

TEST_F(PerformanceWindowTest, ARefreshFillsTheCpuBarAndTheReadout)
{
    auto rig = startWith(QStringLiteral("CPU Meter=1\nPerformance Display=1\nPerformance Refresh Interval=1\n"));
    TForm1& form = *rig->form;
    EXPECT_TRUE(readoutShown(form));
    EXPECT_TRUE(rig->program->performanceMonitor().performanceTimerRunning());
    // The INI names no key, so the caption shows the default one, the CPU usage. That is why the
    // bar and the readout both come to 37 below.
    EXPECT_EQ(form.menu().item("PerformanceKey")->text(), QStringLiteral("Performance &Key (KERNEL\\CPUUsage)..."));

    rig->program->performanceMonitor().Timer3Timer();
    EXPECT_EQ(form.components().NeatoMeter2->completed(), 37);
    EXPECT_EQ(form.components().LEDLabel3->caption(), QStringLiteral("37"));
}

TEST_F(PerformanceWindowTest, TheRefreshComesWithTheClocksNewSecond)
{
    auto rig = startWith(QStringLiteral("CPU Meter=1\nPerformance Display=1\nPerformance Refresh Interval=1\n"));
    // Counted from here, as the start may already have refreshed.
    const int before = rig->statistics.refreshes();
    rig->program->ticker().timerTick();
    EXPECT_EQ(rig->statistics.refreshes(), before) << "a tick in the same second";
    rig->clock.advanceSecs(1);
    rig->program->ticker().timerTick();
    EXPECT_EQ(rig->statistics.refreshes(), before + 1);
    EXPECT_EQ(rig->components().LEDLabel3->caption(), QStringLiteral("37"));
}

TEST_F(PerformanceWindowTest, WithTheDefaultsNothingRefreshesAndTheBarStaysHalfFull)
{
    auto rig = startWith(QString());
    TForm1& form = *rig->form;
    EXPECT_TRUE(batteryShown(form));
    // Enabled and running are separate states: with the defaults the timer is enabled yet does not
    // run, and the bar keeps its 50 instead of taking the 37 on offer.
    EXPECT_TRUE(rig->program->performanceMonitor().performanceTimerEnabled());
    EXPECT_FALSE(rig->program->performanceMonitor().performanceTimerRunning());
    EXPECT_EQ(form.components().NeatoMeter2->completed(), 50);
}

TEST_F(PerformanceWindowTest, DisplayModeFourKeepsTheNormalFormOfTheDesign)
{
    // The mode items stand for 0 to 3, so 4 matches none of them. The mark stays on PerfN and the
    // readout shows as it does for that item.
    auto rig = startWith(QStringLiteral("Performance Display=4\nPerformance Refresh Interval=1\n"));
    TForm1& form = *rig->form;
    EXPECT_TRUE(form.menu().item("PerfN")->isChecked());
    EXPECT_TRUE(readoutShown(form));
    rig->program->performanceMonitor().Timer3Timer();
    EXPECT_EQ(form.components().LEDLabel3->caption(), QStringLiteral("37"));
}

TEST_F(PerformanceWindowTest, TheModeItemsChooseTheFormOfTheReadout)
{
    auto rig = startWith(QStringLiteral("Performance Refresh Interval=2\nPerformance Key=DISK\\KBytesRead\n"));
    TForm1& form = *rig->form;
    PopupMenu& menu = form.menu();
    rig->statistics.setValue(QStringLiteral("DISK\\KBytesRead"), 3998);

    UserClick(menu, rig->program->commands(), menu.item("PerfK"));
    EXPECT_TRUE(readoutShown(form));
    rig->program->performanceMonitor().Timer3Timer();
    // 3998 over the interval of 2 is 1999, which is cut down to 1k and not rounded up to 2k.
    // Without the division it would read 3k.
    EXPECT_EQ(form.components().LEDLabel3->caption(), QStringLiteral("1k"));

    // The readout goes first and the CPU meter second, which shows that either one alone keeps the
    // timer going and that it stops when both are off.
    UserClick(menu, rig->program->commands(), menu.item("PerfO"));
    EXPECT_TRUE(batteryShown(form));
    // The CPU meter is on by default: it keeps Timer3 running.
    EXPECT_TRUE(rig->program->performanceMonitor().performanceTimerRunning());
    UserClick(menu, rig->program->commands(), menu.item("CPUMeter"));
    EXPECT_FALSE(form.components().NeatoMeter2->isVisibleTo(&form));
    EXPECT_FALSE(rig->program->performanceMonitor().performanceTimerRunning());
}

TEST_F(PerformanceWindowTest, TheKeyChosenInTheChooserReachesTheMenuCaptionWhenItCloses)
{
    auto rig = startWith(QStringLiteral("Performance Key=NET\\eth9\\BytesSent\n"));
    TForm1& form = *rig->form;
    PopupMenu& menu = form.menu();
    EXPECT_EQ(menu.item("PerformanceKey")->text(), QStringLiteral("Performance &Key (NET\\eth9\\BytesSent)..."));

    QStringList listed;
    // The click below blocks in the dialog's own event loop, so the answer has to be queued
    // beforehand and runs inside that loop.
    QTimer::singleShot(0, [&listed] {
        auto* dialog = qobject_cast<TPerf*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "the chooser is not the modal dialog";
            // Closing whatever other dialog is up lets the blocked click return, so the test fails
            // instead of hanging.
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        for (int row = 0; row < dialog->ListBox1->count(); ++row)
            listed << dialog->ListBox1->item(row)->text();
        // The row must be current before the double click handler is called, since the call itself
        // names no row. Row 0 is DISK\KBytesRead, although it was added second.
        dialog->ListBox1->setCurrentRow(0);
        dialog->ListBox1DblClick();
    });
    UserClick(menu, rig->program->commands(), menu.item("PerformanceKey"));
    // A key of another machine still opens the chooser on every statistic of this one.
    EXPECT_EQ(listed, (QStringList{"DISK\\KBytesRead", "KERNEL\\CPUUsage"}));
    EXPECT_EQ(menu.item("PerformanceKey")->text(), QStringLiteral("Performance &Key (DISK\\KBytesRead)..."));
}

TEST_F(PerformanceWindowTest, ReloadAppliesThePerformanceSettingsItRead)
{
    auto rig = startWith(QString());
    TForm1& form = *rig->form;
    PopupMenu& menu = form.menu();

    // Rewritten while the program runs: each value differs from what the start gave, so the checks
    // can pass only if the reload applied it.
    writeIni(QStringLiteral("CPU Meter=0\nPerformance Display=2\nPerformance Key=DISK\\KBytesRead\n"
                            "Performance Refresh Interval=3\n"));
    UserClick(menu, rig->program->commands(), menu.item("Reload1"));
    EXPECT_TRUE(menu.item("PerfK")->isChecked());
    EXPECT_FALSE(form.components().NeatoMeter2->isVisibleTo(&form));
    EXPECT_TRUE(readoutShown(form));
    // The INI counts in seconds and the timer in milliseconds: 3 becomes 3000.
    EXPECT_EQ(rig->program->performanceMonitor().performanceTimerIntervalMs(), 3000);
    EXPECT_TRUE(rig->program->performanceMonitor().performanceTimerRunning());
    EXPECT_EQ(menu.item("PerformanceKey")->text(), QStringLiteral("Performance &Key (DISK\\KBytesRead)..."));

    writeIni(QStringLiteral("CPU Meter=0\nPerformance Display=0\n"));
    UserClick(menu, rig->program->commands(), menu.item("Reload1"));
    EXPECT_TRUE(menu.item("PerfO")->isChecked());
    EXPECT_TRUE(batteryShown(form));
    // With the meter and the readout both off there is nothing left to refresh, so the timer that
    // the first reload started has to stop.
    EXPECT_FALSE(rig->program->performanceMonitor().performanceTimerRunning());
}

} // namespace
