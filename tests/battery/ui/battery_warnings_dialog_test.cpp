/*
 * Drives the battery warnings dialog directly through its widgets, then through the modal
 * EditBatteryWarnings call, then measures its layout under several fonts. The modal test depends
 * on order: answerNextDialog queues an edit and a click first, and the call after it opens the
 * dialog whose event loop delivers them. The tests read and set the dialog's public widgets, so
 * they need a running QApplication but no simulated keys or mouse.
 */
#include "battery/battery_warnings_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The text a widget shows, without the mark of its access key.
QString shownText(QString text)
{
    // A doubled && stands for one literal ampersand, so it is parked as U+0001 while the single
    // marks are removed, then put back: "&Save && Quit" becomes "Save & Quit".
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
}

TEST(BatteryWarningsDialog, ShowsTheLevelsAndGivesBackWhatWasChosen)
{
    BatteryWarningsDialog dialog({20, 0, CriticalAction::Hibernate});
    EXPECT_EQ(dialog.WarningLevel->text(), QStringLiteral("20 %"));
    // A level of 0 shows as a word, not as "0 %".
    EXPECT_EQ(dialog.CriticalLevel->text(), QStringLiteral("Off"));
    EXPECT_EQ(dialog.CriticalActionChoice->currentText(), QStringLiteral("Hibernate"));

    dialog.WarningLevel->setValue(15);
    dialog.CriticalLevel->setValue(7);
    // Index 3 has to come back as PowerOff, so the order of the entries in the box is part of what
    // is tested.
    dialog.CriticalActionChoice->setCurrentIndex(3);
    EXPECT_EQ(dialog.levels(), (BatteryWarningLevels{15, 7, CriticalAction::PowerOff}));

    // A hand-written level beyond the range shows at its nearer end.
    BatteryWarningsDialog odd({150, -4, CriticalAction::None});
    EXPECT_EQ(odd.levels(), (BatteryWarningLevels{100, 0, CriticalAction::None}));
    EXPECT_EQ(odd.CriticalActionChoice->currentText(), QStringLiteral("Nothing but the warning"));
}

// Sets 25 % in the dialog that opens next and answers it with `button`.
void answerNextDialog(QDialogButtonBox::StandardButton button)
{
    // A zero-delay timer fires only once an event loop runs, here the one of the modal dialog, so
    // this has to be called before the dialog opens. ASSERT_NE leaves the lambda only, not the
    // test that queued it.
    QTimer::singleShot(0, [button] {
        auto* dialog = dynamic_cast<BatteryWarningsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->WarningLevel->setValue(25);
        dialog->Buttons->button(button)->click();
    });
}

TEST(BatteryWarningsDialog, OkGivesTheValuesAndCancelNone)
{
    BatteryWarningLevels levels{10, 5, CriticalAction::Suspend};
    // The Cancel round also sets the field to 25 before it answers, so unchanged levels show that
    // an edit was discarded.
    answerNextDialog(QDialogButtonBox::Cancel);
    EXPECT_FALSE(EditBatteryWarnings(levels, nullptr));
    EXPECT_EQ(levels, (BatteryWarningLevels{10, 5, CriticalAction::Suspend}));
    answerNextDialog(QDialogButtonBox::Ok);
    EXPECT_TRUE(EditBatteryWarnings(levels, nullptr));
    EXPECT_EQ(levels, (BatteryWarningLevels{25, 5, CriticalAction::Suspend}));
}

// Linux desktops set fonts of every size: the desktop's, a large one for the eyes, a narrow one.
// No label, field or button is narrower than what it shows.
TEST(BatteryWarningsDialog, NoTextIsCutInAnyFont)
{
    // The application font is shared by the whole process, so it is kept here and set back after
    // the loop.
    const QFont original = QApplication::font();
    QFont large(QStringLiteral("DejaVu Sans"));
    large.setPointSize(18);
    QFont pixels(QStringLiteral("DejaVu Serif"));
    pixels.setPixelSize(23);
    for (const QFont& font : {original, large, pixels}) {
        SCOPED_TRACE(font.toString().toStdString());
        QApplication::setFont(font);
        BatteryWarningsDialog dialog({100, 100, CriticalAction::None});
        dialog.show();
        // Pending show and layout events have to be handled first; sizes read before that may not
        // be final.
        QApplication::processEvents();
        const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
        // The fixed count keeps the loop below from passing on an empty list.
        ASSERT_EQ(labels.size(), 3);
        for (const QLabel* label : labels) {
            const QString text = shownText(label->text());
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(text)) << text.toStdString();
            EXPECT_GE(label->height(), label->fontMetrics().height()) << text.toStdString();
        }
        for (const QAbstractButton* button : dialog.Buttons->buttons()) {
            const QString text = shownText(button->text());
            EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(text)) << text.toStdString();
        }
        for (const QSpinBox* field : {dialog.WarningLevel, dialog.CriticalLevel})
            EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance(QStringLiteral("100 %")));
        for (int item = 0; item < dialog.CriticalActionChoice->count(); ++item) {
            const QString text = dialog.CriticalActionChoice->itemText(item);
            EXPECT_GE(dialog.CriticalActionChoice->width(),
                      dialog.CriticalActionChoice->fontMetrics().horizontalAdvance(text)) << text.toStdString();
        }
        dialog.hide();
    }
    QApplication::setFont(original);
}

} // namespace
