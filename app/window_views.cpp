/*
 * Carries out what the battery, timer, performance, system and wallpaper code asks to show, by
 * forwarding each call to a window component, a menu item, the tray or a dialog. The views keep no
 * display state of their own. LEDLabel1 and LEDLabel2 are shared: the battery view writes them,
 * the time view reads them back and the performance view hides or shows them. Message boxes and
 * dialogs run inside the call, so the caller goes on only once they are closed.
 */
#include "app/window_views.h"

#include "app/application_title.h"
#include "app/error_box.h"
#include "app/input_query.h"
#include "app/main_window.h"
#include "app/popup_menu.h"
#include "perf/perf_dialog.h"
#include "resources/nubo_icons.h"
#include "system/about_dialog.h"
#include "timekeeping/alarm_dialog.h"
#include "widgets/dialog_owner.h"
#include "widgets/led_clock.h"
#include "widgets/led_label.h"
#include "widgets/neato_meter.h"

#include <QAction>
#include <QMessageBox>

namespace {

// `ShowMessage`'s box: its caption is the application title, which the clock keeps at the
// time.
void InformationBox(const QString& text)
{
    QMessageBox::information(DialogOwner(), ApplicationTitle(), text);
}

// A box with the buttons OK and Cancel; true for OK.
bool OkCancelBox(const QString& caption, const QString& text)
{
    // OK is the default button, so Enter confirms. Escape or closing the box counts as Cancel and
    // gives false.
    return QMessageBox::question(DialogOwner(), caption, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
           == QMessageBox::Ok;
}

} // namespace

// --- Battery ------------------------------------------------------------------

void BatteryWindowView::setTimeText(const QString& text)
{
    m_window.components().LEDLabel1->setCaption(text);
}

void BatteryWindowView::setPercentText(const QString& text)
{
    m_window.components().LEDLabel2->setCaption(text);
}

void BatteryWindowView::setGaugeCompleted(int percent)
{
    m_window.components().NeatoMeter1->setCompleted(percent);
}

void BatteryWindowView::setCaption(const QString& caption)
{
    m_window.setWindowTitle(caption);
}

void BatteryWindowView::setInsideWidth(int width)
{
    m_window.setInsideWidth(width);
}

void BatteryWindowView::setTrayTip(const QString& text)
{
    m_window.tray().SetTrayTip(text);
}

void BatteryWindowView::setTrayIcon(const QString& name)
{
    // The battery code knows icons only by name, such as "B1" or "POWER"; the name becomes a
    // picture here.
    m_window.tray().SetTrayIcon(NuboIcon(name));
}

// --- Time services ------------------------------------------------------------

void TimeWindowView::showTimerMode(TimerMode mode)
{
    PopupMenu& menu = m_window.menu();
    // Each mode's item is disabled only while the other mode runs, so the two cannot be started on
    // top of each other from the menu. In Countdown, for example, Timer4 is unchecked and
    // disabled, CounterMenu is checked and enabled, and LEDLabel4 takes the place of LEDClock1. In
    // Clock both items are enabled and unchecked.
    menu.item("Timer4")->setChecked(mode == TimerMode::Stopwatch);
    menu.item("Timer4")->setEnabled(mode != TimerMode::Countdown);
    menu.item("CounterMenu")->setChecked(mode == TimerMode::Countdown);
    menu.item("CounterMenu")->setEnabled(mode != TimerMode::Stopwatch);
    m_window.components().LEDClock1->setVisible(mode == TimerMode::Clock);
    m_window.components().LEDLabel4->setVisible(mode != TimerMode::Clock);
}

void TimeWindowView::setReadout(const QString& text)
{
    m_window.components().LEDLabel4->setCaption(text);
}

void TimeWindowView::setApplicationTitle(const QString& title)
{
    // Also changes the caption of later information boxes, which read the title when they open.
    SetApplicationTitle(title);
}

void TimeWindowView::setTrayTip(const QString& text)
{
    m_window.tray().SetTrayTip(text);
}

QString TimeWindowView::batteryTimeText() const
{
    // The label itself is the store: this is the caption that BatteryWindowView::setTimeText last
    // put there. Hiding the label for the performance read-out leaves its caption alone, so the
    // text can still be read then.
    return m_window.components().LEDLabel1->caption();
}

QString TimeWindowView::batteryChargeText() const
{
    return m_window.components().LEDLabel2->caption();
}

void TimeWindowView::showMessage(const QString& text)
{
    InformationBox(text);
}

bool TimeWindowView::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    return InputQueryDialog(caption, prompt, value, DialogOwner());
}

void TimeWindowView::editAlarms(AlarmSlots& alarms)
{
    // The form works on the caller's slots by reference and the result of exec() is dropped, so
    // the caller learns of an edit only through `alarms`.
    TAlarmForm form(alarms, DialogOwner());
    form.exec();
}

// --- Performance monitor --------------------------------------------------------

void PerformanceWindowView::setCpuBarVisible(bool visible)
{
    m_window.components().NeatoMeter2->setVisible(visible);
}

void PerformanceWindowView::setCpuBarCompleted(int percent)
{
    m_window.components().NeatoMeter2->setCompleted(percent);
}

void PerformanceWindowView::setReadoutText(const QString& text)
{
    m_window.components().LEDLabel3->setCaption(text);
}

void PerformanceWindowView::setReadoutShown(bool shown)
{
    const TForm1::Components& c = m_window.components();
    // The battery labels and the performance read-out exclude each other, so all three are set
    // from the one flag; setting only some would show both or neither.
    c.LEDLabel1->setVisible(!shown);
    c.LEDLabel2->setVisible(!shown);
    c.LEDLabel3->setVisible(shown);
}

void PerformanceWindowView::setPerformanceKeyCaption(const QString& caption)
{
    m_window.menu().item("PerformanceKey")->setText(caption);
}

void PerformanceWindowView::showKeyChooser()
{
    // The monitor is first handed on here, so it must exist by the time the chooser is opened.
    TPerf dialog(m_monitor, DialogOwner());
    dialog.exec();
}

// --- System commands ----------------------------------------------------------

bool ShellWindowView::confirm(const QString& caption, const QString& text)
{
    return OkCancelBox(caption, text);
}

bool ShellWindowView::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    return InputQueryDialog(caption, prompt, value, DialogOwner());
}

void ShellWindowView::showMessage(const QString& text)
{
    InformationBox(text);
}

void ShellWindowView::showAboutBox(const AboutInfo& info, const std::function<void()>& goToHomePage)
{
    // exec() returns only after the box closes, so the caller's `info` and `goToHomePage` outlive
    // it.
    TAboutBox box(info, goToHomePage, DialogOwner());
    box.exec();
}

// --- Wallpaper changer --------------------------------------------------------

void WallpaperWindowView::setDeleteCaption(const QString& caption)
{
    m_window.menu().item("Delete1")->setText(caption);
}

bool WallpaperWindowView::confirmDelete()
{
    return OkCancelBox(QStringLiteral("Nubo! Wallpaper"), QStringLiteral("Delete Current Picture ?"));
}

void WallpaperWindowView::reportError(const QString& text)
{
    // Goes to the error box as a user error, not to the information box the other views use for
    // messages.
    ReportError(ErrorKind::User, text);
}
