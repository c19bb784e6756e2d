#include "app/input_query.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the dialog of InputQuery on `value` and, once it is up, lets `answer` act on the field
// and end the dialog.
bool Answer(QString& value, const std::function<void(QInputDialog&, QLineEdit&)>& answer)
{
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
    return InputQueryDialog(QStringLiteral("Nubo to Run!"), QStringLiteral("Command to Run"), value);
}

TEST(InputQuery, AValueLongerThanTheFieldIsKeptWholeUnlessItIsEdited)
{
    const QString command = QStringLiteral("printf %s ") + QString(2000, u'c');

    QString value = command;
    QString shown;
    EXPECT_TRUE(Answer(value, [&shown](QInputDialog& dialog, QLineEdit& field) {
        shown = field.text();
        dialog.accept();
    }));
    EXPECT_EQ(shown, command.left(255));
    EXPECT_EQ(value, command) << "OK without an edit cut the text";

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

}  // namespace
