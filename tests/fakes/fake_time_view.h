#pragma once

#include "timekeeping/time_services.h"

#include <QStringList>
#include <functional>

// The main window's side of the time services, recorded. The check marks of Timer4 and
// CounterMenu follow showTimerMode as the window's do. onMessage and onSave, when set,
// run inside the box and the save, so a test can tick again there (a modal box keeps the
// clock ticking) or look at the state of that moment.
class FakeTimeView final : public TimeView {
public:
    void setClockInterval(int milliseconds) override { clockInterval = milliseconds; }
    TimerMode timerMode() const override { return mode; }
    void showTimerMode(TimerMode newMode) override { mode = newMode; }
    void setReadout(const QString& text) override { readouts << text; }
    void setApplicationTitle(const QString& title) override { titles << title; }
    void setTrayTip(const QString& text) override { tips << text; }
    QString batteryTimeText() const override { return batteryTime; }
    QString batteryChargeText() const override { return batteryCharge; }
    void showMessage(const QString& text) override
    {
        messages << text;
        if (onMessage)
            onMessage(text);
    }
    bool inputQuery(const QString& caption, const QString& prompt, QString& value) override
    {
        queries << caption + u'|' + prompt + u'|' + value;
        if (!queryAnswer)
            return false;
        value = *queryAnswer;
        return true;
    }
    void saveSettings() override
    {
        ++saves;
        if (onSave)
            onSave();
    }
    PlainSettings& plainSettings() override { return plain; }
    void editAlarms(std::array<AlarmSetting, AlarmCount>&) override { ++editorOpenings; }

    QString readout() const { return readouts.isEmpty() ? QString() : readouts.last(); }

    int clockInterval = ClockTickMs;
    TimerMode mode = TimerMode::Clock;
    QStringList readouts;
    QStringList titles;
    QStringList tips;
    QStringList messages;
    QStringList queries;
    std::optional<QString> queryAnswer;  // the text typed before OK; none: Cancel
    QString batteryTime = QStringLiteral("2:15");
    QString batteryCharge = QStringLiteral(" 55X");
    int saves = 0;
    int editorOpenings = 0;
    PlainSettings plain;
    std::function<void(const QString&)> onMessage;
    std::function<void()> onSave;
};
