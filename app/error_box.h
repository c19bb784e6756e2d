#pragma once

#include <QApplication>
#include <QString>
#include <functional>

enum class ErrorKind {
    User,        // a UserError: a bad number, an unreadable alarm time, a sound device that failed
    Unexpected,  // any other exception that escaped an event handler
};

// Shows the text of an error that ended an event handler early. The program goes on.
void ReportError(ErrorKind kind, const QString& text);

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
