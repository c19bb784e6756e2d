#pragma once

#include "config/settings_saver.h"
#include "timekeeping/time_services.h"

#include <QStringList>
#include <functional>

// The main window's side of the time services, recorded, and the save they ask for. The
// mode is what showTimerMode showed last. onMessage and onSave, when set, run inside the
// box and the save, so a test can tick again there (a modal box keeps the clock ticking)
// or look at the state of that moment.
class FakeTimeView final : public TimeView, public SettingsSaver {
public:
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
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override
    {
        queries << caption + u'|' + prompt + u'|' + value;
        if (!queryAnswer)
            return false;
        value = *queryAnswer;
        return true;
    }
    void SaveSettings() override
    {
        ++saves;
        if (onSave)
            onSave();
    }
    void editAlarms(AlarmSlots&) override { ++editorOpenings; }

    QString readout() const { return readouts.isEmpty() ? QString() : readouts.last(); }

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
    std::function<void(const QString&)> onMessage;
    std::function<void()> onSave;
};
