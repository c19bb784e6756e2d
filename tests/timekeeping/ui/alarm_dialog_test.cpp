/*
 * Drives the alarm editor through its own controls and checks what it shows and what it writes
 * back to the alarm slots. Each test starts from a fresh settings model with three filled slots,
 * opens a form over them and usually edits widgets in code before pressing OK or Cancel. After
 * that the slots are read again, so the checks cover the way from control to stored setting. Some
 * tests also change the slots behind an open form, to tell rows the user edited from rows left
 * alone.
 */
#include "timekeeping/alarm_dialog.h"

#include "config/settings_model.h"
#include "base/date_time.h"

#include "support/text_fit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

// Expected times go through the same EncodeDateTime as the fixture's slots, so the tests can
// compare plain doubles.
double value(QDate date, QTime time)
{
    return EncodeDateTime(date, time);
}

class AlarmDialogTest : public ::testing::Test {
protected:
    AlarmDialogTest()
    {
        // The fields are on, daily, time and message, in that order. Slot 0 is on and one-shot,
        // slot 1 is off but has a daily flag, time and text to show, and slot 2 is on, daily and
        // without a message.
        alarms.set(0, {true, false, value({2026, 12, 23}, {6, 45, 0}), QStringLiteral("Train")});
        alarms.set(1, {false, true, value({2026, 1, 5}, {18, 0, 30}), QStringLiteral("Call home")});
        alarms.set(2, {true, true, value({2026, 12, 24}, {12, 0, 0}), QString()});
    }

    SettingsModel settings;
    // Built on settings, so it must stay declared after it: members are constructed in declaration
    // order and destroyed in reverse.
    AlarmSlots alarms{settings};
};

TEST_F(AlarmDialogTest, LooksAsDesigned)
{
    TAlarmForm form(alarms);
    form.show();
    EXPECT_EQ(form.windowTitle(), "Nubo!    Alarms");
    EXPECT_GE(form.width(), 609);
    EXPECT_GE(form.height(), 273);
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("Label3"))->text(), "Three");
    // The array counts from zero and the object names from one, so rows[4] holds a5Message and
    // DateTimePicker5D.
    EXPECT_EQ(form.rows[4].message->objectName(), "a5Message");
    EXPECT_EQ(form.rows[4].date->objectName(), "DateTimePicker5D");
    EXPECT_TRUE(form.rows[4].date->calendarPopup());
    EXPECT_EQ(form.rows[1].on->y() - form.rows[0].on->y(), 30);
    EXPECT_TRUE(form.aOK->isDefault());
    EXPECT_EQ(form.Button1->text(), "Cancel");

    // The bold titles across the top, each over its column.
    const TAlarmForm::Row& row = form.rows[0];
    const struct {
        const char* title;
        QWidget* column;
    } columns[] = {{"On/Off", row.on}, {"Daily", row.daily}, {"Date", row.date}, {"Time", row.time}, {"Message", row.message}};
    for (const auto& column : columns) {
        // Stays null when no label has the text, and the ASSERT below then ends the test before
        // the pointer is used.
        QLabel* title = nullptr;
        for (QLabel* label : form.findChildren<QLabel*>())
            title = label->text() == QLatin1String(column.title) ? label : title;
        ASSERT_TRUE(title) << column.title;
        EXPECT_TRUE(title->font().bold()) << column.title;
        // Both rectangles are mapped into the form's coordinates, because positions relative to
        // different parents could not be compared.
        const QRect titleRect(title->mapTo(&form, QPoint(0, 0)), title->size());
        const QRect columnRect(column.column->mapTo(&form, QPoint(0, 0)), column.column->size());
        EXPECT_LT(titleRect.bottom(), columnRect.top()) << column.title;
        // The centre may lie up to 12 pixels outside the column: for a column covering x = 100 to
        // 119, centres from 88 to 131 pass.
        EXPECT_GE(titleRect.center().x(), columnRect.left() - 12) << column.title;
        EXPECT_LE(titleRect.center().x(), columnRect.right() + 12) << column.title;
    }
}

TEST_F(AlarmDialogTest, RowsOfSlotsThatAreOffAreFilledInButDisabled)
{
    TAlarmForm form(alarms);
    const TAlarmForm::Row& off = form.rows[1];
    EXPECT_FALSE(off.on->isChecked());
    EXPECT_TRUE(off.on->isEnabled());
    EXPECT_TRUE(off.daily->isChecked());
    EXPECT_EQ(off.date->date(), QDate(2026, 1, 5));
    EXPECT_EQ(off.time->time(), QTime(18, 0, 30));
    EXPECT_EQ(off.message->text(), "Call home");
    for (QWidget* field : std::initializer_list<QWidget*>{off.daily, off.date, off.time, off.message})
        EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
    const TAlarmForm::Row& on = form.rows[0];
    for (QWidget* field : std::initializer_list<QWidget*>{on.daily, on.date, on.time, on.message})
        EXPECT_TRUE(field->isEnabled()) << field->objectName().toStdString();
}

TEST_F(AlarmDialogTest, TheOnBoxEnablesAndDisablesItsRow)
{
    TAlarmForm form(alarms);
    // click() emits the same signals as a user's click, so the form's own reaction runs. Slot 1
    // starts off: the first click enables the row and the second disables it.
    form.rows[1].on->click();
    EXPECT_TRUE(form.rows[1].message->isEnabled());
    form.rows[1].on->click();
    EXPECT_FALSE(form.rows[1].date->isEnabled());
}

TEST_F(AlarmDialogTest, OkStoresTheDateOfOnePickerWithTheTimeOfTheOther)
{
    TAlarmForm form(alarms);
    form.rows[0].date->setDate(QDate(2027, 3, 3));
    form.rows[0].time->setTime(QTime(7, 30, 0));
    form.rows[0].daily->setChecked(true);
    form.rows[0].message->setText(QStringLiteral("Dentist"));
    form.aOK->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(alarms.at(0).on);
    EXPECT_TRUE(alarms.at(0).daily);
    EXPECT_DOUBLE_EQ(alarms.at(0).time, value({2027, 3, 3}, {7, 30, 0}));
    EXPECT_EQ(alarms.at(0).message, "Dentist");
    // The untouched empty message must come back empty, not pick up text from the edited row.
    EXPECT_EQ(alarms.at(2).message, QString());
}

// A message longer than the field (32 767 characters) is shown cut, and kept whole by an
// OK that leaves it as it is shown.
TEST_F(AlarmDialogTest, OkKeepsAMessageLongerThanItsFieldWholeUnlessItIsEdited)
{
    const QString megabyte(1 << 20, u'w');
    // Setting ids count from one, so {AlarmMessage, 1} is slot 0 and {AlarmMessage, 3} is slot 2.
    // Both are written before the form is built, because it fills its rows from the slots.
    settings.set({SettingId::AlarmMessage, 1}, megabyte);
    settings.set({SettingId::AlarmMessage, 3}, megabyte);
    TAlarmForm form(alarms);
    EXPECT_EQ(form.rows[0].message->text(), megabyte.left(form.rows[0].message->maxLength()));
    form.rows[2].message->setText(QStringLiteral("edited"));
    form.aOK->click();
    EXPECT_EQ(alarms.at(0).message, megabyte);
    EXPECT_EQ(alarms.at(2).message, "edited");
}

TEST_F(AlarmDialogTest, SwitchingARowOffKeepsItsEarlierTimeAndDropsItsEdits)
{
    // A copy, so that the OK below cannot change the values compared with.
    const AlarmSetting before = alarms.at(0);
    {
        TAlarmForm form(alarms);
        // The row is switched off first, so the edits that follow go to disabled controls. Setters
        // still work there, since disabling blocks only user input, and OK has to ignore what they
        // changed.
        form.rows[0].on->click();
        form.rows[0].date->setDate(QDate(2027, 1, 1));
        form.rows[0].message->setText(QStringLiteral("changed"));
        form.aOK->click();
    }
    EXPECT_FALSE(alarms.at(0).on);
    EXPECT_DOUBLE_EQ(alarms.at(0).time, before.time);
    EXPECT_EQ(alarms.at(0).message, before.message);

    // A second form reads the slots afresh and must show 23 December 2026, not the dropped 1
    // January 2027.
    TAlarmForm again(alarms);
    EXPECT_EQ(again.rows[0].date->date(), QDate(2026, 12, 23));
    EXPECT_EQ(again.rows[0].time->time(), QTime(6, 45, 0));
}

// The clock ticks while the editor is open: a one-shot alarm that rang meanwhile stays off
// and a daily one stays moved on, unless the user changed their rows.
TEST_F(AlarmDialogTest, OkLeavesTheSlotsOfRowsTheUserLeftAsTheClockLeftThem)
{
    TAlarmForm form(alarms);
    // These writes come after the form has filled its rows, so its controls still show the earlier
    // values. An OK that wrote back every row would switch slot 0 on again, move slot 2 back and
    // lose slot 3.
    alarms.setOn(0, false);
    const double movedOn = alarms.at(2).time + 1.0;
    alarms.setTime(2, movedOn);
    alarms.set(3, {true, false, value({2026, 12, 25}, {8, 0, 0}), QStringLiteral("armed meanwhile")});
    form.rows[1].on->click();
    form.rows[1].message->setText(QStringLiteral("Call home soon"));
    form.aOK->click();
    EXPECT_FALSE(alarms.at(0).on);
    EXPECT_TRUE(alarms.at(2).on);
    EXPECT_DOUBLE_EQ(alarms.at(2).time, movedOn);
    EXPECT_TRUE(alarms.at(3).on);
    EXPECT_EQ(alarms.at(3).message, "armed meanwhile");
    EXPECT_TRUE(alarms.at(1).on);
    EXPECT_EQ(alarms.at(1).message, "Call home soon");
    // Only the On box and the text of this row were changed, so its time must still be the
    // fixture's.
    EXPECT_DOUBLE_EQ(alarms.at(1).time, value({2026, 1, 5}, {18, 0, 30}));
}

// A row whose alarm rang while the editor was open, changed by the user afterwards, is the
// user's: it is written as its controls show it.
TEST_F(AlarmDialogTest, OkWritesARowTheUserChangedEvenIfItsAlarmRang)
{
    TAlarmForm form(alarms);
    // The form's On box stays checked although the slot is now off. The time edit below makes OK
    // write the whole row, which arms the slot again.
    alarms.setOn(0, false);
    form.rows[0].time->setTime(QTime(7, 15, 0));
    form.aOK->click();
    EXPECT_TRUE(alarms.at(0).on);
    EXPECT_DOUBLE_EQ(alarms.at(0).time, value({2026, 12, 23}, {7, 15, 0}));
}

TEST_F(AlarmDialogTest, CancelWritesNothing)
{
    std::array<AlarmSetting, AlarmCount> before;
    for (int i = 0; i < AlarmCount; ++i)
        before[std::size_t(i)] = alarms.at(i);
    TAlarmForm form(alarms);
    form.rows[1].on->click();
    form.rows[1].time->setTime(QTime(5, 0));
    form.rows[2].message->setText(QStringLiteral("edited"));
    form.Button1->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(alarms.at(int(i)).on, before[i].on);
        EXPECT_DOUBLE_EQ(alarms.at(int(i)).time, before[i].time);
        EXPECT_EQ(alarms.at(int(i)).message, before[i].message);
    }
}

// Under the desktop's fonts, at its size and larger, and in locales whose long dates and
// times are long (en_GB cut "Saturday, 26 December 20", en_US the "PM"): every date of a
// year and every hour shows whole in its field, and every other text fits.
TEST_F(AlarmDialogTest, EveryDateTimeAndTextFitsAtTheDesktopsFonts)
{
    // A default-constructed QLocale is the current default. It is kept because setDefault acts on
    // the whole process and would reach later tests.
    const QLocale before;
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedKingdom),
                                  QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        for (const qreal scale : DesktopFontScales) {
            SCOPED_TRACE(locale.name().toStdString() + " font x" + std::to_string(scale));
            // Declared before the form, so the font is in place while the form is built and
            // outlives it.
            ScaledApplicationFont font(scale);
            TAlarmForm form(alarms);
            form.show();
            const QStringList problems = TextsThatDoNotFit(form);
            EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join('\n'));
            const TAlarmForm::Row& row = form.rows[0];
            QStringList cut;
            // Both loops share one list and stop once it holds three entries, which keeps a
            // failure report short. The filter keeps only the problems that name this field.
            for (QDate date(2026, 1, 1); date.year() == 2026 && cut.size() < 3; date = date.addDays(1)) {
                row.date->setDate(date);
                cut << TextsThatDoNotFit(form).filter(row.date->objectName());
            }
            for (int hour = 0; hour < 24 && cut.size() < 3; ++hour) {
                row.time->setTime(QTime(hour, 58, 58));
                cut << TextsThatDoNotFit(form).filter(row.time->objectName());
            }
            EXPECT_TRUE(cut.isEmpty()) << qPrintable(cut.join('\n'));
        }
    }
    QLocale::setDefault(before);
}

} // namespace
