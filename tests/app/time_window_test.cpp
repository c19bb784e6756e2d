/*
 * Drives the stopwatch and the countdown through the window's menu items, keys and clock tick, and
 * reads the outcome from LEDLabel4, the check marks and the ticker's interval. Time moves only
 * when a test calls tick, so each caption can be worked out exactly. The rig starts at a fixed
 * time with the default settings, in which the clock is shown; the stopwatch and countdown items
 * depend on that.
 */
#include "app/form_key_press.h"
#include "app/popup_menu.h"
#include "app/user_click.h"
#include "main_window_fixture.h"
#include "widgets/led_clock.h"
#include "widgets/led_label.h"

#include "app/application_title.h"
#include "timekeeping/time_to_str.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QTimer>

namespace {

// The time services as the window wires them: the menu items and keys reach them, the
// clock's tick drives them, and they show through the menu's check marks and LEDLabel4.
class TimeWindowTest : public MainWindowTest {
protected:
    TimeWindowTest()
    {
        rig->clock.setNow(QDateTime(QDate(2026, 12, 22), QTime(10, 0, 0)));
        rig->session().LoadSettings();  // no NUBO.INI: the defaults, "&Clock" checked
    }

    void click(QAction* item) { UserClick(menu(), rig->program->commands(), item); }
    void key(char letter)
    {
        QChar typed = QLatin1Char(letter);
        FormKeyPress(rig->program->commands(), typed);
    }
    // The clock moves before the tick runs, so the services see the whole span as elapsed in this
    // one tick.
    void tick(qint64 ms)
    {
        rig->clock.advanceMs(ms);
        rig->program->ticker().timerTick();
    }
    PopupMenu& menu() { return rig->menu(); }

    std::unique_ptr<MainWindowRig> rig = makeRig();
};

TEST_F(TimeWindowTest, StopwatchItemTakesTheClocksPlaceAndTheKeysRunIt)
{
    TForm1& form = *rig->form;
    click(menu().item("Timer4"));
    EXPECT_TRUE(menu().item("Timer4")->isChecked());
    // The two modes exclude each other: entering one disables the other's item until it is left.
    EXPECT_FALSE(menu().item("CounterMenu")->isEnabled());
    EXPECT_FALSE(form.components().LEDClock1->isVisibleTo(&form));
    EXPECT_TRUE(form.components().LEDLabel4->isVisibleTo(&form));
    EXPECT_EQ(form.components().LEDLabel4->caption(), "00:00/00");

    key('s');
    // A running stopwatch needs a faster tick to show milliseconds; stopping it brings back
    // ClockTickMs. The S key does both, in either case.
    EXPECT_GE(rig->program->ticker().interval(), 16);
    EXPECT_LT(rig->program->ticker().interval(), 100);
    tick(2500);
    // 2500 ms read as 0 minutes, 2 seconds and 500 ms.
    EXPECT_EQ(form.components().LEDLabel4->caption(), "00:02/500");
    key('S');
    EXPECT_EQ(rig->program->ticker().interval(), ClockTickMs);

    click(menu().item("Timer4"));
    EXPECT_FALSE(menu().item("Timer4")->isChecked());
    EXPECT_TRUE(menu().item("CounterMenu")->isEnabled());
    EXPECT_TRUE(form.components().LEDClock1->isVisibleTo(&form));
    EXPECT_FALSE(form.components().LEDLabel4->isVisibleTo(&form));
}

TEST_F(TimeWindowTest, CountdownRunsToTheBellFromTheClocksTick)
{
    TForm1& form = *rig->form;
    click(menu().item("CounterMenu"));
    EXPECT_FALSE(menu().item("Timer4")->isEnabled());
    // The "Timer Minutes" prompt, answered as a user would.
    QString caption;
    // Queued before the key press, because the prompt blocks inside it and the answer has to come
    // from the prompt's own event loop.
    QTimer::singleShot(0, [&] {
        auto* prompt = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(prompt, nullptr);
        caption = prompt->windowTitle();
        prompt->setTextValue(QStringLiteral("1"));
        prompt->accept();
    });
    key('s');  // no minutes yet: S asks for them
    EXPECT_EQ(caption, "Timer Minutes");
    EXPECT_EQ(form.components().LEDLabel4->caption(), "01:00/00");
    key('s');
    tick(30000);
    EXPECT_EQ(form.components().LEDLabel4->caption(), "00:30/0");
    // Now 59900 of the 60000 ms have passed. The caption already reads zero with 100 ms left, and
    // the bell is looked for after the next tick, at 59916.
    tick(29900);
    EXPECT_EQ(form.components().LEDLabel4->caption(), "00:00/00");
    tick(16);
    EXPECT_EQ(rig->sound.plays().last(), (FakeSoundOutput::Play{QStringLiteral("BELL.WAV"), 5, {}}));
}

TEST_F(TimeWindowTest, ClockDisplayOffStopsTheStopwatch)
{
    click(menu().item("Timer4"));
    key('s');
    click(menu().item("DisplayClock"));
    EXPECT_EQ(rig->program->ticker().interval(), ClockTickMs);
    EXPECT_FALSE(rig->program->timeServices().stopwatch().running);
    // The item keeps its mark while disabled, so only the running state and the fast tick are
    // given up.
    EXPECT_TRUE(menu().item("Timer4")->isChecked());
    EXPECT_FALSE(menu().item("Timer4")->isEnabled());
}

TEST_F(TimeWindowTest, TickTitlesTheBoxesWithTheTime)
{
    tick(1000);
    // The start at 10:00:00 plus the 1000 ms just ticked.
    EXPECT_EQ(ApplicationTitle(), TimeToStr(QTime(10, 0, 1), QLocale()));
}

} // namespace
