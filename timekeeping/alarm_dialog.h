#pragma once

#include "timekeeping/alarm_slots.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTimeEdit;

// `TAlarmForm`: the alarm editor, six rows of on, daily, date, time and message over the
// six alarm slots. Rows that are off keep their fields filled in but disabled; OK
// writes the on flags of every row and the other fields of the rows that are on, and
// Cancel writes nothing. The caller saves the settings after either.
class TAlarmForm : public QDialog {
public:
    TAlarmForm(AlarmSlots& alarms, QWidget* parent = nullptr);

    struct Row {
        QCheckBox* on = nullptr;
        QCheckBox* daily = nullptr;
        QDateEdit* date = nullptr;  // DateTimePickerND
        QTimeEdit* time = nullptr;  // DateTimePickerNT
        QLineEdit* message = nullptr;
    };
    std::array<Row, AlarmCount> rows;
    QPushButton* aOK = nullptr;
    QPushButton* Button1 = nullptr;  // Cancel

private:
    void createControls();
    void FormCreate();
    void aOKClick();
    // a1onClick ... a6onClick: the rest of the row follows its on box.
    void onClick(int row);

    AlarmSlots& m_alarms;
};
