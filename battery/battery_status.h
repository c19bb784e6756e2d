#pragma once

#include "base/clock.h"
#include "battery/battery_warnings.h"
#include "platform/power_source.h"
#include "platform/sound_output.h"

#include <QFileInfo>
#include <QString>
#include <functional>

// Whole hours without leading zeros, a colon and the whole minutes in two digits, never
// rounded up: 0 -> "0:00", 59 -> "0:00", 8910 -> "2:28", 36000 -> "10:00".
// A negative count (which no caller should pass) is shown as 0.
QString FormatBatteryTime(int seconds);

// The check marks and settings one battery update depends on.
struct BatteryDisplayOptions {
    bool sound = true;              // "Operational &Sounds" ticked
    bool icons = true;              // "&Icons" ticked
    int batteryLifeMinutes = 270;   // "Battery Life": minutes a full battery lasts
    int clockWidth = 72;            // width of LEDClock1 in pixels
    BatteryWarningLevels warnings;  // the levels of the low-battery warning and the critical action
};

// What one update shows; the main window implements it.
class BatteryView {
public:
    virtual ~BatteryView() = default;
    virtual void setTimeText(const QString&) = 0;      // LEDLabel1
    virtual void setPercentText(const QString&) = 0;   // LEDLabel2
    virtual void setGaugeCompleted(int) = 0;           // NeatoMeter1 Completed, 0..100
    virtual void setCaption(const QString&) = 0;       // window caption
    virtual void setInsideWidth(int) = 0;              // window width inside its frame, pixels
    virtual void setTrayTip(const QString&) = 0;       // SetTrayTip
    virtual void setTrayIcon(const QString& name) = 0; // SetTrayIcon: "B1", "B2", "B3", "BFULL", "POWER"
};

// Reads the power state and shows it in every place the program shows battery state, and
// announces the return of mains power with "NEEDED.WAV".
class BatteryMonitor {
public:
    using FileExists = std::function<bool(const QString& path)>;

    // programDirectory ends with a path separator; "NEEDED.WAV" is looked for there.
    BatteryMonitor(PowerSource& power, SoundOutput& sound, const Clock& clock,
                   QString programDirectory,
                   FileExists fileExists = [](const QString& path) { return QFileInfo::exists(path); });

    // One update, in the order the user sees it: beep (when sounds are on), read, estimate the
    // time left where the system reports none, texts, caption, width, the mains sound, gauge,
    // tray tip and tray icon. The view receives each value on every update and drops repeats.
    // On mains power the tray icon is set once, to "POWER", rather than to the level icon
    // and then "POWER": the result is the same and the tray does not flicker at every update.
    // An error raised by the sound output leaves the rest of the update undone.
    // With `warnings`, the reading also goes to the low-battery warning: while it shows, the
    // tray icon on battery is at least the low battery ("B2"); a warning it finds is announced
    // last, once everything shows it.
    void UpdateBatteryStatus(const BatteryDisplayOptions& options, BatteryView& view,
                             BatteryWarnings* warnings = nullptr);

    // Returns the period for Timer1 in milliseconds, 0 = timer off, and moves
    // PowerSoundState from 0 to 2. updateIntervalSeconds is the "Update Interval" setting;
    // a negative one, or one whose product with 1000 does not fit in an int, also gives 0.
    int ArmBatteryTimer(int updateIntervalSeconds);

    // PowerSoundState: 0 before the timer is first armed, 2 once mains power has been
    // announced (or assumed at arming), 1 after an update on battery. An update with a
    // provisional reading (PowerSource::isProvisional) moves it neither way.
    int powerSoundState() const { return m_powerSoundState; }

    PowerSource& powerSource() const { return m_power; }

private:
    PowerSource& m_power;
    SoundOutput& m_sound;
    const Clock& m_clock;
    QString m_programDirectory;
    FileExists m_fileExists;
    int m_powerSoundState = 0;
};
