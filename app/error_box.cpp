/*
 * Turns exceptions that escape event handlers into error boxes shown one after another. The
 * outermost ReportError call shows its own error and then empties the queue, while calls made from
 * the event loop inside the open box only add to that queue. A hold fills the same queue with no
 * box open, and ending it starts the emptying. This state is static and has no lock, so it relies
 * on calls from the GUI thread alone.
 */
#include "app/error_box.h"

#include "app/application_title.h"
#include "base/user_error.h"
#include "widgets/dialog_owner.h"

#include <QMessageBox>
#include <QScopeGuard>

#include <algorithm>
#include <deque>
#include <exception>

namespace {

void showMessageBox(ErrorKind kind, const QString& text)
{
    if (kind == ErrorKind::User)
        QMessageBox::warning(DialogOwner(), ApplicationTitle(), text);
    else
        QMessageBox::critical(DialogOwner(), ApplicationTitle(), text);
}

ErrorPresenter& presenter()
{
    static ErrorPresenter value = showMessageBox;
    return value;
}

struct Error {
    ErrorKind kind;
    QString text;
};

// The box that is open and the errors that wait for it to close.
struct ErrorBoxes {
    bool held = false;
    bool open = false;
    QString shown;
    std::deque<Error> waiting;

    // Only the text is compared, so the same text reported with another kind still counts as
    // known.
    bool known(const QString& text) const
    {
        return (open && text == shown)
               || std::any_of(waiting.begin(), waiting.end(), [&text](const Error& error) { return error.text == text; });
    }
};

ErrorBoxes& errorBoxes()
{
    static ErrorBoxes boxes;
    return boxes;
}

} // namespace

void ReportError(ErrorKind kind, const QString& text)
{
    ErrorBoxes& boxes = errorBoxes();
    if (boxes.open || boxes.held) {
        if (!boxes.known(text) && boxes.waiting.size() < std::size_t(MaxWaitingErrors))
            boxes.waiting.push_back({kind, text});
        return;
    }
    boxes.open = true;
    // The guard also runs when the presenter throws; without it `open` would stay true and later
    // errors would queue with no box to release them.
    const auto closed = qScopeGuard([&boxes] {
        boxes.open = false;
        boxes.shown.clear();
    });
    for (Error error{kind, text};;) {
        boxes.shown = error.text;
        presenter()(error.kind, error.text);
        if (boxes.waiting.empty())
            break;
        error = std::move(boxes.waiting.front());
        boxes.waiting.pop_front();
    }
}

void HoldErrorBoxes()
{
    errorBoxes().held = true;
}

void ShowHeldErrorBoxes()
{
    ErrorBoxes& boxes = errorBoxes();
    // The hold has to end before the call below, or ReportError would put the error straight back
    // into the queue.
    boxes.held = false;
    if (boxes.open || boxes.waiting.empty())
        return;
    Error first = std::move(boxes.waiting.front());
    boxes.waiting.pop_front();
    ReportError(first.kind, first.text);
}

ErrorPresenter SetErrorPresenter(ErrorPresenter newPresenter)
{
    ErrorPresenter previous = std::move(presenter());
    presenter() = std::move(newPresenter);
    return previous;
}

NuboApplication::NuboApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool NuboApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const UserError& error) {
        ReportError(ErrorKind::User, error.text());
    } catch (const std::exception& error) {
        ReportError(ErrorKind::Unexpected, QString::fromLocal8Bit(error.what()));
    }
    // After an error the event counts as handled.
    return true;
}
