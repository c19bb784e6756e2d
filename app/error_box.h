#pragma once

#include <QApplication>
#include <QString>
#include <functional>

enum class ErrorKind {
    User,        // a UserError: a bad number, an unreadable alarm time, a sound device that failed
    Unexpected,  // any other exception that escaped an event handler
};

// Shows the text of an error that ended an event handler early. The program goes on.
// One error box at a time: the box is modal and timers run on inside it, so an error
// that comes while a box is open waits and is shown once that box is closed; an error
// that is already shown or waiting is not shown again, and at most MaxWaitingErrors
// others wait (a failure every second must not pile up boxes while nobody answers).
void ReportError(ErrorKind kind, const QString& text);
inline constexpr int MaxWaitingErrors = 8;

// The errors of the start sequence wait, as for an open box, until the main window is
// shown: a modal box before it would keep the window from the screen until answered.
void HoldErrorBoxes();
// Shows the errors that waited, one box at a time, and ends the hold.
void ShowHeldErrorBoxes();

// Replaces the message box (tests record the text instead); returns the previous one.
using ErrorPresenter = std::function<void(ErrorKind kind, const QString& text)>;
ErrorPresenter SetErrorPresenter(ErrorPresenter presenter);

// The application object: an error escaping any event handler (menu click, key,
// timer, power notice) skips the rest of that handler and is shown in the error box,
// so the handlers need no try/catch of their own.
class NuboApplication : public QApplication {
    Q_OBJECT
public:
    NuboApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
