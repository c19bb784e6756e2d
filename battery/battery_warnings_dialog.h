#pragma once

#include "battery/battery_warnings.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QSpinBox;

// The dialog of "Battery &Warnings...": the warning level, the critical level and the critical
// action in one form. Its layout follows the fonts of the desktop, so no text is cut however
// large they are. A level of 0 shows as "Off".
class BatteryWarningsDialog : public QDialog {
public:
    explicit BatteryWarningsDialog(const BatteryWarningLevels& levels, QWidget* parent = nullptr);

    // The values as the dialog shows them; levels beyond 0..100 were shown at the nearer end.
    BatteryWarningLevels levels() const;

    QSpinBox* WarningLevel = nullptr;
    QSpinBox* CriticalLevel = nullptr;
    QComboBox* CriticalActionChoice = nullptr;
    QDialogButtonBox* Buttons = nullptr;
};

// Opens the dialog over `levels`; OK puts the values there and returns true, Cancel changes nothing.
bool EditBatteryWarnings(BatteryWarningLevels& levels, QWidget* parent);
