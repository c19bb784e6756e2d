#pragma once

#include "battery/battery_warnings.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QMessageBox;
class SettingsModel;
class TForm1;

// The warnings as the window shows them: the battery's two read-outs lit in red, and the
// countdown box, which is not modal, so the clock, the battery updates and the menu go on
// while it is open.
class BatteryWarningWindowView final : public BatteryWarningView {
public:
    BatteryWarningWindowView(TForm1& window, SettingsModel& settings);
    ~BatteryWarningWindowView() override;

    void showLowBattery(bool low) override;
    void showCountdown(const QString& text, const QString& actNowCaption) override;
    void closeCountdown() override;

    // Where the box's buttons go: true for the action at once, false for Cancel (also the
    // box closed by the window manager or by Escape).
    void onAnswer(std::function<void(bool actNow)> answered) { m_answered = std::move(answered); }

private:
    void paintReadouts();

    TForm1& m_window;
    SettingsModel& m_settings;
    QObject m_context;  // ends the binding to the settings with the view
    bool m_low = false;
    QPointer<QMessageBox> m_countdown;
    std::function<void(bool actNow)> m_answered;
};

// A notice that no notification server took: in a box of its own, which waits for nobody.
// A later notice takes the place of one still shown.
void ShowNoticeBox(const Notice& notice);
