#include "widgets/dialog_owner.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

QPointer<QWidget>& owner()
{
    static QPointer<QWidget> mainWindow;
    return mainWindow;
}

// Watches every dialog of the application for its close; lives as long as the main window.
class FocusReturn : public QObject {
public:
    explicit FocusReturn(QWidget* mainWindow)
        : QObject(mainWindow)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Hide)
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || !dialog->parentWidget())
            return false;
        // Once the box is gone from the screen and from the stack of modal boxes.
        QMetaObject::invokeMethod(this, [opener = QPointer<QWidget>(dialog->parentWidget()->window())] {
            QWidget* next = QApplication::activeModalWidget();
            if (!next)
                next = opener;
            if (next && next->isVisible())
                next->activateWindow();
        }, Qt::QueuedConnection);
        return false;
    }
};

} // namespace

QWidget* DialogOwner()
{
    return owner().data();
}

void SetDialogOwner(QWidget* mainWindow)
{
    owner() = mainWindow;
    if (mainWindow && !mainWindow->findChild<FocusReturn*>(QString(), Qt::FindDirectChildrenOnly))
        new FocusReturn(mainWindow);
}
