/*
 * Checks the queue behind the error box: one box at a time, no repeats of a text that is shown or
 * waiting, a limit on how many wait, and holding errors back during the start. A recording
 * presenter replaces the real box and can report further errors while it counts as open.
 */
#include "app/error_box.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The error box, recorded: `inside` runs while the box with that text is open, as the
// timers that run inside a modal box would.
class ErrorBoxes {
public:
    ErrorBoxes()
        : m_previous(SetErrorPresenter([this](ErrorKind, const QString& text) {
            shown << text;
            ++m_open;
            // A box opened from inside another would raise this to 2, so 1 proves that they came
            // one after another.
            deepest = std::max(deepest, m_open);
            if (inside)
                inside(text);
            --m_open;
        }))
    {
    }
    // The presenter is global and the lambda points to this object, so the previous one must be
    // put back.
    ~ErrorBoxes() { SetErrorPresenter(std::move(m_previous)); }

    QStringList shown;
    int deepest = 0;
    std::function<void(const QString& text)> inside;

private:
    int m_open = 0;
    ErrorPresenter m_previous;
};

void report(const QString& text)
{
    ReportError(ErrorKind::User, text);
}

TEST(ErrorBox, OneBoxAtATimeAndAnErrorShownOrWaitingIsNotShownAgain)
{
    ErrorBoxes boxes;
    boxes.inside = [&boxes](const QString& text) {
        // Ends the exchange: the fourth box is A again, and without this stop A and B would call
        // each other up for ever.
        if (boxes.shown.size() > 3)
            return;
        if (text == "A") {
            // While A is open its repeats are dropped, B is queued once and C behind it. B then
            // queues A after C, which gives A, B, C, A.
            for (int second = 0; second < 5; ++second) {
                report("A");
                report("B");
            }
            report("C");
        } else if (text == "B") {
            report("A");  // A's box is closed: it may come again
        }
    };
    report("A");
    EXPECT_EQ(boxes.shown, (QStringList{"A", "B", "C", "A"}));
    EXPECT_EQ(boxes.deepest, 1);

    boxes.inside = nullptr;
    report("A");
    EXPECT_EQ(boxes.shown.size(), 5) << "a box after all were closed";
}

TEST(ErrorBox, OnlyAFewDifferentErrorsWaitForTheOpenBox)
{
    ErrorBoxes boxes;
    boxes.inside = [&boxes](const QString& text) {
        if (text != "first")
            return;
        for (int n = 0; n < 420; ++n)
            report(QStringLiteral("Cannot open file \"picture%1.jpg\".").arg(n));
    };
    report("first");
    // The open box plus the full queue. The earliest errors keep their places and the rest of the
    // 420 are dropped.
    ASSERT_EQ(boxes.shown.size(), 1 + MaxWaitingErrors);
    EXPECT_EQ(boxes.shown[1], "Cannot open file \"picture0.jpg\".");
    EXPECT_EQ(boxes.deepest, 1);
}

// The errors of the start wait until the window is shown, in their order.
TEST(ErrorBox, ErrorsHeldAtTheStartAreShownAfterItOneBoxAtATime)
{
    ErrorBoxes boxes;
    HoldErrorBoxes();
    report("'not a date' is not a valid date and time");
    report("Cannot create file \"NuboWall.bmp\".");
    report("'not a date' is not a valid date and time");
    EXPECT_TRUE(boxes.shown.isEmpty());
    ShowHeldErrorBoxes();
    EXPECT_EQ(boxes.shown, (QStringList{"'not a date' is not a valid date and time", "Cannot create file \"NuboWall.bmp\"."}));
    EXPECT_EQ(boxes.deepest, 1);
    // Holding has ended, so a new error is shown at once.
    report("later");
    EXPECT_EQ(boxes.shown.last(), "later");
}

} // namespace
