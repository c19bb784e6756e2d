/*
 * Runs the whole program over fake hardware and checks what the battery warnings do to the window,
 * the tray, the notices, the countdown box and the settings file. Each test starts on battery at
 * 55 % and moves on by feeding a new power status and asking for an update. Time moves only when a
 * test advances the fake clock. The boxes and dialogs are real Qt widgets, found among the
 * application's windows and answered from code.
 */
#include "app/form_create.h"
#include "app/main_window.h"
#include "app/nubo_program.h"
#include "app/popup_menu.h"
#include "battery/battery_status.h"
#include "battery/battery_warnings_dialog.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_notifications.h"
#include "fakes/fake_power_source.h"
#include "fakes/fake_sound_output.h"
#include "fakes/fake_statistics_source.h"
#include "fakes/fake_tray_service.h"
#include "resources/nubo_icons.h"
#include "widgets/color.h"
#include "widgets/led_label.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The first value of a PowerStatus; the charge in percent and the seconds left follow it, with -1
// for no time.
constexpr int OnMains = 1;
constexpr int OnBattery = 0;

// The program over fakes, started, with the warnings' notices kept.
class BatteryWarningsWiring : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The settings must be on disk before FormCreate runs. Sound is off, and critical action 1
        // is the one the countdown box words as "Suspending".
        QFile ini(m_dir.filePath("NUBO.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[NUBO]\nSound=0\nBattery Critical Action=1\n");
        ini.close();
        // Two hours left at 55 % is well clear of a warning, so the readouts begin in their normal
        // colour.
        power.setStatus({OnBattery, 55, 7200});
        auto notices = std::make_unique<FakeNotifications>();
        // The program takes ownership of the fake just below, so a plain pointer is kept for
        // looking at the notices. It is valid as long as the program lives.
        notifications = notices.get();
        program = std::make_unique<NuboProgram>(NuboProgram::Machine{
            battery, sound, clock, statistics, m_dir.path() + u'/', std::make_unique<FakeTrayService>(), nullptr,
            std::move(notices)});
        ASSERT_TRUE(FormCreate(*program));
    }

    void reading(PowerStatus status)
    {
        // Setting the fake's status alone changes nothing on screen; the update is what makes the
        // program read it.
        power.setStatus(status);
        program->battery().UpdateBatteryStatus();
    }

    TLEDLabel& timeLeft() { return *program->window().components().LEDLabel1; }
    TLEDLabel& charge() { return *program->window().components().LEDLabel2; }
    // Equal cache keys mean that two icons share the same data, so this compares the icons without
    // comparing pixels.
    bool trayShows(const char* icon) { return program->window().tray().trayIcon().cacheKey() == NuboIcon(icon).cacheKey(); }

    // The countdown box, when one is shown.
    static QMessageBox* countdownBox()
    {
        // A closed box may still be waiting for its deferred deletion, which processing ordinary
        // events here would not carry out. Flushing it first keeps a dead box from being found.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            // Title and visibility together pick out the box, since other top-level windows, the
            // main window among them, are in the same list.
            if (box && box->isVisible() && box->windowTitle() == QStringLiteral("Nubo! Battery"))
                return box;
        }
        return nullptr;
    }

    QTemporaryDir m_dir;
    FakePowerSource power;
    FakeSoundOutput sound;
    FakeClock clock;
    FakeStatisticsSource statistics;
    // Built from the fakes and the directory, so it is declared after them. The program comes last
    // and is therefore destroyed first, while everything it uses still exists.
    BatteryMonitor battery{power, sound, clock, m_dir.path() + u'/', [](const QString&) { return false; }};
    FakeNotifications* notifications = nullptr;
    std::unique_ptr<NuboProgram> program;
};

TEST_F(BatteryWarningsWiring, TheReadoutsTurnRedAndBackWithoutTouchingTheUsersColours)
{
    EXPECT_EQ(timeLeft().litColor(), clLime);
    reading({OnBattery, 9, 2700});
    EXPECT_EQ(timeLeft().litColor(), clRed);
    EXPECT_EQ(charge().litColor(), clRed);
    EXPECT_TRUE(trayShows("B2"));
    ASSERT_EQ(notifications->notices.size(), 1u);
    EXPECT_EQ(notifications->notices.front().urgency, Notice::Urgency::Critical);

    // A colour chosen meanwhile is the user's; the warning keeps its red until it ends.
    program->settings().set(SettingId::BattStatLit, int(clAqua));
    EXPECT_EQ(timeLeft().litColor(), clRed);
    // The charge is still 9 %, so it is the mains power that ends the warning. The readouts then
    // take the colour chosen during it, not the lime from before.
    reading({OnMains, 9, -1});
    EXPECT_EQ(timeLeft().litColor(), clAqua);
    EXPECT_EQ(charge().litColor(), clAqua);
    EXPECT_TRUE(trayShows("POWER"));
    EXPECT_EQ(program->settings().integer(SettingId::BattStatLit), int(clAqua));
    // Still the one notice from the start of the warning: its end sends none.
    EXPECT_EQ(notifications->notices.size(), 1u);
}

// The box is not modal: the clock ticks on, and mains power returning closes it with nothing done.
TEST_F(BatteryWarningsWiring, TheCountdownBoxLeavesTheProgramRunning)
{
    reading({OnBattery, 5, 300});
    QMessageBox* box = countdownBox();
    ASSERT_NE(box, nullptr);
    // Both checks are needed: the first asks the box itself, the second makes sure that no other
    // window blocks input.
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("The battery is at 5 %. Suspending in 60 s."));
    // The fake clock fires no timers, so the tick is called by hand. One tick after 25 seconds
    // takes the text from 60 to 35, which shows that the countdown follows the clock and not the
    // number of ticks.
    clock.advanceSecs(25);
    program->ticker().timerTick();
    EXPECT_EQ(box->text(), QStringLiteral("The battery is at 5 %. Suspending in 35 s."));

    reading({OnMains, 5, -1});
    EXPECT_EQ(countdownBox(), nullptr);
    EXPECT_FALSE(program->batteryWarnings().countingDown());
}

TEST_F(BatteryWarningsWiring, CancelInTheBoxHoldsTheCountdown)
{
    reading({OnBattery, 5, 300});
    QMessageBox* box = countdownBox();
    ASSERT_NE(box, nullptr);
    QPushButton* cancel = nullptr;
    // The button is found by its text, as a user would find it. It must also be the default one,
    // so that Enter cancels and does not suspend.
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == QStringLiteral("Cancel"))
            cancel = qobject_cast<QPushButton*>(button);
    }
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(box->defaultButton(), cancel);
    EXPECT_EQ(box->buttons().size(), 2);
    cancel->click();
    EXPECT_EQ(countdownBox(), nullptr);
    EXPECT_FALSE(program->batteryWarnings().countingDown());
    // The charge falls further while still on battery, and the cancelled countdown must not start
    // again.
    reading({OnBattery, 4, 240});
    EXPECT_EQ(countdownBox(), nullptr);
}

TEST_F(BatteryWarningsWiring, TheMenuItemSetsTheThreeValuesAndSavesThemAtOk)
{
    // The click comes from the event loop, and the dialog is answered from the loop it runs.
    program->window().menu().item("BatteryWarnings")->trigger();
    // Queued before the dialog exists: sendPostedEvents below opens it, its own event loop fires
    // this timer, and accept() lets that call return. The assertion leaves only the lambda, so a
    // missing dialog fails the test without being dereferenced.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<BatteryWarningsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->WarningLevel->setValue(25);
        dialog->CriticalLevel->setValue(8);
        dialog->CriticalActionChoice->setCurrentIndex(2);
        dialog->accept();
    });
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(program->settings().integer(SettingId::BatteryWarningLevel), 25);
    EXPECT_EQ(program->settings().integer(SettingId::BatteryCriticalAction), 2);
    QFile ini(m_dir.filePath("NUBO.INI"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray saved = ini.readAll();
    // The line breaks on both sides make each match a whole line, so "=25" cannot be satisfied by
    // "=250".
    for (const char* line : {"\nBattery Warning Level=25\n", "\nBattery Critical Level=8\n", "\nBattery Critical Action=2\n"})
        EXPECT_TRUE(saved.contains(line)) << line;
    // The new level holds at the next update, which every click ends with.
    reading({OnBattery, 20, 2000});
    // 20 % lies between the two levels just saved, 8 and 25, so only the warning level has been
    // reached.
    EXPECT_EQ(timeLeft().litColor(), clRed);
}

} // namespace
