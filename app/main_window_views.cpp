/*
 * Puts the subsystems' texts, percentages and modes into the read-outs, meters, menu items and
 * tray, and runs their dialogs. Two groups of read-outs take turns: the clock with LEDLabel4, by
 * timer mode, and LEDLabel1 and LEDLabel2 with LEDLabel3. The dialogs run through nested event
 * loops, so their callers wait for the user while timers and other events go on being handled.
 */
#include "app/main_window.h"

#include "system/about_dialog.h"
#include "app/application_title.h"
#include "app/error_box.h"
#include "resources/nubo_icons.h"
#include "app/popup_menu.h"
#include "perf/perf_dialog.h"
#include "timekeeping/alarm_dialog.h"
#include "widgets/dialog_owner.h"
#include "widgets/led_clock.h"
#include "widgets/led_label.h"
#include "widgets/neato_meter.h"

#include <QAction>
#include <QMessageBox>

// TForm1 as the narrow views through which the subsystems show what they decide: the
// battery, the time services, the performance monitor, the wallpaper changer and the
// system commands.

// --- Battery ------------------------------------------------------------------

void TForm1::setTimeText(const QString& text)
{
    LEDLabel1->setCaption(text);
}

void TForm1::setPercentText(const QString& text)
{
    LEDLabel2->setCaption(text);
}

void TForm1::setGaugeCompleted(int percent)
{
    NeatoMeter1->setCompleted(percent);
}

void TForm1::setCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void TForm1::setOuterWidth(int width)
{
    // An unchanged width returns early, so repeated updates leave the geometry alone; otherwise
    // the current height is carried over.
    if (width == m_geometry.size().width())
        return;
    m_geometry.setSize({width, m_geometry.size().height()});
}

void TForm1::setTrayTip(const QString& text)
{
    // The name differs from this method's only in its capital letter, so the call is not
    // recursive.
    SetTrayTip(text);
}

void TForm1::setTrayIcon(const QString& name)
{
    SetTrayIcon(NuboIcon(name));
}

void TForm1::setClockInterval(int milliseconds)
{
    LEDClock1->setInterval(milliseconds);
}

void TForm1::showTimerMode(TimerMode mode)
{
    // The two modes lock each other out: Stopwatch ticks Timer4 and disables CounterMenu,
    // Countdown does the reverse, and Clock clears both marks and enables both items.
    PopupMenu& menu = *PopupMenu1;
    menu.item("Timer4")->setChecked(mode == TimerMode::Stopwatch);
    menu.item("Timer4")->setEnabled(mode != TimerMode::Countdown);
    menu.item("CounterMenu")->setChecked(mode == TimerMode::Countdown);
    menu.item("CounterMenu")->setEnabled(mode != TimerMode::Stopwatch);
    LEDClock1->setVisible(mode == TimerMode::Clock);
    LEDLabel4->setVisible(mode != TimerMode::Clock);
}

void TForm1::setReadout(const QString& text)
{
    LEDLabel4->setCaption(text);
}

void TForm1::setApplicationTitle(const QString& title)
{
    SetApplicationTitle(title);
}

QString TForm1::batteryTimeText() const
{
    // The text is read back from the label that setTimeText writes, so no second copy has to be
    // kept in step.
    return LEDLabel1->caption();
}

QString TForm1::batteryChargeText() const
{
    return LEDLabel2->caption();
}

void TForm1::editAlarms(AlarmSlots& alarms)
{
    // The form works on the caller's alarms by reference, and the call returns once the form is
    // closed.
    TAlarmForm form(alarms, DialogOwner());
    form.exec();
}

void TForm1::setCpuBarVisible(bool visible)
{
    NeatoMeter2->setVisible(visible);
}

void TForm1::setCpuBarCompleted(int percent)
{
    NeatoMeter2->setCompleted(percent);
}

void TForm1::setReadoutText(const QString& text)
{
    LEDLabel3->setCaption(text);
}

void TForm1::setReadoutShown(bool shown)
{
    // One flag drives all three labels, so the battery pair and LEDLabel3 are not left showing
    // together.
    LEDLabel1->setVisible(!shown);
    LEDLabel2->setVisible(!shown);
    LEDLabel3->setVisible(shown);
}

void TForm1::setPerformanceKeyCaption(const QString& caption)
{
    PopupMenu1->item("PerformanceKey")->setText(caption);
}

void TForm1::showKeyChooser()
{
    // m_performance is dereferenced here, so it must be set before the chooser can open.
    TPerf dialog(*m_performance, DialogOwner());
    dialog.exec();
}

// --- Wallpaper changer --------------------------------------------------------

void TForm1::setDeleteCaption(const QString& caption)
{
    PopupMenu1->item("Delete1")->setText(caption);
}

bool TForm1::confirmDelete()
{
    // True means the user agreed to the deletion; OK is the default button, so Enter is enough.
    return confirm(QStringLiteral("Nubo! Wallpaper"), QStringLiteral("Delete Current Picture ?"));
}

void TForm1::reportError(const QString& text)
{
    ReportError(ErrorKind::User, text);
}

// --- System commands ----------------------------------------------------------

bool TForm1::confirm(const QString& caption, const QString& text)
{
    // Only OK gives true; Escape or closing the box counts as Cancel and gives false.
    return QMessageBox::question(DialogOwner(), caption, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
           == QMessageBox::Ok;
}

bool TForm1::inputQuery(const QString& caption, const QString& prompt, QString& value)
{
    return InputQuery(caption, prompt, value);
}

// ShowMessage: its caption is the application title, which the clock keeps at the time.
void TForm1::showMessage(const QString& text)
{
    QMessageBox::information(DialogOwner(), ApplicationTitle(), text);
}

void TForm1::showAboutBox(const AboutInfo& info, const std::function<void()>& goToHomePage)
{
    // The box lives on the stack until exec returns, so info and goToHomePage need to last only
    // for this call.
    TAboutBox box(info, goToHomePage, DialogOwner());
    box.exec();
}

