#pragma once

#include "config/plain_settings.h"
#include "config/settings.h"
#include "widgets/color.h"

#include <QPoint>
#include <QString>
#include <array>
#include <functional>
#include <map>

class QAction;

// The store that LoadSettings and SaveSettings work on in the running program. It
// keeps no copy of what the window shows: booleans are the menu check marks, colours
// the controls' colours, "Top"/"Left" the window position. So a menu command that
// changes an option changes exactly what the next save writes.
class LiveSettings final : public SettingsStore {
public:
    struct ColourSlot {
        std::function<TColor()> get;
        std::function<void(TColor)> set;
    };

    struct Bindings {
        std::map<SettingId, QAction*> checkMarks;  // every boolean except the alarms'
        std::map<SettingId, ColourSlot> colours;
        std::function<QPoint()> position;          // outer top-left corner of the window
        std::function<void(QPoint)> move;
        // The radio partners that a load ticks away: ticking "Wallpaper Random"
        // clears PicSeq, ticking "Wallpaper Sequential" (PicSeqFwd) clears PicSeqBack.
        QAction* picSeq = nullptr;
        QAction* picSeqBack = nullptr;
        // Run right after the last colour of a group has been loaded.
        std::function<void()> clockColoursLoaded;    // LEDLabel4 takes the clock's colours
        std::function<void()> battStatColoursLoaded; // LEDLabel2 takes LEDLabel1's colours
        std::function<void()> backgroundLoaded;      // both meters take the window colour
    };

    explicit LiveSettings(Bindings bindings);

    SettingValue get(SettingKey key) const override;
    void set(SettingKey key, const SettingValue& value) override;

    PlainSettings& plain() { return m_plain; }
    const PlainSettings& plain() const { return m_plain; }

private:
    Bindings m_bindings;
    PlainSettings m_plain;
};

// The load steps that follow a load that ran to its end: every user option whose text
// differs from its own digit gives its item that caption and shows it and N5. A load
// never hides an item that an earlier load showed.
void ShowUserOptions(const PlainSettings& plain, const std::array<QAction*, UserCommandCount>& items,
                     QAction* separator);

// After every load exactly one picture order and one direction are ticked: random
// wins over sequential, and Forwards (the "Wallpaper Sequential" key) over Backwards.
void RestorePictureOrder(QAction* picRandom, QAction* picSeq, QAction* picSeqFwd, QAction* picSeqBack);
