#include "widgets/dialog_owner.h"

#include <QPointer>
#include <QWidget>

namespace {

QPointer<QWidget>& owner()
{
    static QPointer<QWidget> mainWindow;
    return mainWindow;
}

} // namespace

QWidget* DialogOwner()
{
    return owner().data();
}

void SetDialogOwner(QWidget* mainWindow)
{
    owner() = mainWindow;
}
