#include "app/error_box.h"

#include "app/application_title.h"
#include "base/user_error.h"
#include "widgets/dialog_owner.h"

#include <QMessageBox>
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

} // namespace

void ReportError(ErrorKind kind, const QString& text)
{
    presenter()(kind, text);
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
    return true;
}
