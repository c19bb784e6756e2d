#include "widgets/dialog_owner.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Runs the event loop until `done` holds or two seconds have passed; returns `done()`.
template <typename Predicate>
bool processUntil(Predicate done)
{
    QDeadlineTimer deadline(2000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

bool activates(QWidget& window)
{
    window.activateWindow();
    return processUntil([&] { return QApplication::activeWindow() == &window; });
}

// A window manager that keeps the main window out of its focus order leaves the focus with
// none when a box closes: the program gives it back.
TEST(DialogOwner, TheFocusGoesBackToTheOpenerWhenABoxCloses)
{
    QWidget mainWindow;
    SetDialogOwner(&mainWindow);
    mainWindow.show();
    QWidget elsewhere;  // where the focus went meanwhile, as a window manager may take it
    elsewhere.show();

    QDialog box(DialogOwner());
    box.show();
    ASSERT_TRUE(activates(box));
    ASSERT_TRUE(activates(elsewhere));
    box.hide();
    EXPECT_TRUE(processUntil([&] { return QApplication::activeWindow() == &mainWindow; }));
}

// A box opened from a box (an error about a prompt's answer) gives the focus back to the box
// still open under it, the one that takes the keys.
TEST(DialogOwner, TheFocusGoesBackToTheBoxStillOpen)
{
    QWidget mainWindow;
    SetDialogOwner(&mainWindow);
    mainWindow.show();

    QDialog prompt(DialogOwner());
    prompt.setModal(true);
    prompt.show();
    QDialog error(DialogOwner());
    error.show();
    ASSERT_TRUE(activates(error));
    error.hide();
    EXPECT_TRUE(processUntil([&] { return QApplication::activeWindow() == &prompt; }));
}

} // namespace
