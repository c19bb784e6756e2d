#pragma once

#include "timekeeping/alarm_slots.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QTime>
#include <array>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTimeEdit;

// `TAlarmForm`: the alarm editor, six rows of on, daily, date, time and message over the
// six alarm slots. Rows that are off keep their fields filled in but disabled; OK
// writes the on flag of each row the user changed and, when it is on, its other fields,
// and Cancel writes nothing. A row left as it was shown leaves its slot alone: the clock
// ticks on while the editor is open, and an alarm that rang meanwhile stays moved on or
// switched off. The caller saves the settings after either.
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
    // What a row's controls hold.
    struct RowValues {
        bool on = false;
        bool daily = false;
        QDate date;
        QTime time;
        QString message;
        bool operator==(const RowValues&) const = default;
    };
    static RowValues valuesOf(const Row& row);

    void createControls();
    void FormCreate();
    void aOKClick();
    // a1onClick ... a6onClick: the rest of the row follows its on box.
    void onClick(int row);

    AlarmSlots& m_alarms;
    std::array<RowValues, AlarmCount> m_shown;  // as FormCreate filled the rows in
};
