/*
 * Answers the real modal dialog from inside its own event loop. A helper queues a poll and then
 * opens the dialog, which blocks; the poll finds the dialog and hands it with its line edit to the
 * test's lambda, which must accept or reject it so that the call can return. The tests check what
 * becomes of a value too long for the field, and whether the prompts fit at several font scales.
 */
#include "app/input_query.h"

#include "support/text_fit.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the dialog of InputQuery on `value` and, once it is up, lets `answer` act on the field
// and end the dialog.
bool Answer(QString& value, const std::function<void(QInputDialog&, QLineEdit&)>& answer,
            const QString& caption = QStringLiteral("Nubo to Run!"), const QString& prompt = QStringLiteral("Command to Run"))
{
    // Declared before it gets its value so that the lambda can capture it by reference and hand
    // itself to the timer again. The captured locals stay valid because the dialog call below
    // blocks until the answer has ended the dialog.
    std::function<void()> poll;
    poll = [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(5, poll);
            return;
        }
        answer(*dialog, *dialog->findChild<QLineEdit*>());
    };
    QTimer::singleShot(0, poll);
    return InputQueryDialog(caption, prompt, value);
}

TEST(InputQuery, AValueLongerThanTheFieldIsKeptWholeUnlessItIsEdited)
{
    // 10 + 2000 = 2010 characters, of which the field shows the first 255.
    const QString command = QStringLiteral("printf %s ") + QString(2000, u'c');

    QString value = command;
    QString shown;
    EXPECT_TRUE(Answer(value, [&shown](QInputDialog& dialog, QLineEdit& field) {
        shown = field.text();
        dialog.accept();
    }));
    EXPECT_EQ(shown, command.left(255));
    EXPECT_EQ(value, command) << "OK without an edit cut the text";

    // After an edit the field's text is the result: 255 less the deleted one gives 254, and the
    // 1755 characters beyond the field are gone.
    EXPECT_TRUE(Answer(value, [](QInputDialog& dialog, QLineEdit& field) {
        field.end(false);
        field.backspace();
        dialog.accept();
    }));
    EXPECT_EQ(value, command.left(254));

    value = command;
    EXPECT_FALSE(Answer(value, [](QInputDialog& dialog, QLineEdit& field) {
        field.setText(QStringLiteral("xterm"));
        dialog.reject();
    }));
    EXPECT_EQ(value, command);
}

// Each prompt of the program shows whole, at the desktop's font size and larger.
TEST(InputQuery, EveryPromptFitsAtTheDesktopsFonts)
{
    const std::pair<const char*, const char*> prompts[] = {
        {"Nubo to Run!", "Command to Run"},
        {"Timer Minutes", "Enter the Number of Minutes for your timer"},
        {"Change Wallpaper Interval", "Interval in seconds, 0 for No Automatic Change"},
        {"Performance Refresh Interval", "Interval in seconds, 0 for No Display"},
        {"Battery Life Setup", "Win95 needs the Battery Life (mins) for some Laptops"},
        {"Update Interval", "Battery Check interval in seconds, 0 for Automatic"},
    };
    for (const qreal scale : DesktopFontScales) {
        ScaledApplicationFont font(scale);
        for (const auto& [caption, prompt] : prompts) {
            QString value = QStringLiteral("0");
            QStringList problems;
            Answer(
                value,
                [&problems](QInputDialog& dialog, QLineEdit&) {
                    problems = TextsThatDoNotFit(dialog);
                    dialog.reject();
                },
                QLatin1String(caption), QLatin1String(prompt));
            EXPECT_TRUE(problems.isEmpty()) << prompt << " font x" << scale << "\n" << qPrintable(problems.join('\n'));
        }
    }
}

}  // namespace
