/*
 * Drives the TPerf dialog with synthesized mouse and key events and checks what it lists, which
 * key ends up in the settings and when it closes. The fixture seeds a fake statistics source and a
 * settings model, and a PerformanceMonitor built on both is handed to the dialog, so a choice is
 * observed through the settings. The last test stands apart from the fixture: it copies the
 * descriptions of the running machine's /proc statistics into a fake source and checks that the
 * dialog's texts fit at several font scales.
 */
#include "perf/perf_dialog.h"

#include "config/settings_model.h"
#include "fakes/fake_statistics_source.h"
#include "perf/performance_monitor.h"
#include "platform/proc_statistics_source.h"

#include "support/text_fit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <gtest/gtest.h>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Discards whatever the monitor would show; the tests look at the settings, the dialog and the
// monitor's sample instead.
class NoView final : public PerformanceView {
public:
    void setCpuBarVisible(bool) override {}
    void setCpuBarCompleted(int) override {}
    void setReadoutText(const QString&) override {}
    void setReadoutShown(bool) override {}
    void setPerformanceKeyCaption(const QString&) override {}
    void showKeyChooser() override {}
};

class PerfDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Added out of alphabetical order, so the sorted listing cannot come from the order of
        // insertion.
        statistics.add(QStringLiteral("VMM\\PageFaults"), 4000, true, QStringLiteral("Page faults, per second"));
        statistics.add(QStringLiteral("KERNEL\\CPUUsage"), 37, false, QStringLiteral("Processor busy time"));
        statistics.add(QStringLiteral("DISK\\Reads"), 10, true, QStringLiteral("Read requests"));
        // Matching none of the three entries, this key lets a dialog open with nothing selected,
        // and finding it unchanged later proves that nothing was stored.
        settings.set({SettingId::PerformanceKey}, QStringLiteral("MEMORY\\Free"));  // not on this machine
        settings.set({SettingId::PerformanceDisplay}, 1);
        settings.set({SettingId::PerformanceRefreshInterval}, 1);
        settings.set({SettingId::CpuMeter}, false);
    }

    QString key() const { return std::get<QString>(settings.get({SettingId::PerformanceKey})); }

    QStringList listed(const TPerf& dialog) const
    {
        QStringList names;
        for (int row = 0; row < dialog.ListBox1->count(); ++row)
            names << dialog.ListBox1->item(row)->text();
        return names;
    }

    // A mouse button pressed and released on an entry, as the user does it.
    static void click(TPerf& dialog, int row, bool twice = false)
    {
        // An item view takes its mouse events on the viewport, and visualItemRect answers in
        // viewport coordinates, so the point needs mapping only for the global position.
        QWidget* viewport = dialog.ListBox1->viewport();
        const QPointF point = dialog.ListBox1->visualItemRect(dialog.ListBox1->item(row)).center();
        const auto send = [&](QEvent::Type type) {
            // Qt reports the buttons held after the event: left for a press or double click, none
            // for a release.
            QMouseEvent event(type, point, viewport->mapToGlobal(point), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        };
        send(QEvent::MouseButtonPress);
        send(QEvent::MouseButtonRelease);
        if (twice) {
            // Qt delivers the second press of a double click as this event in place of a press, so
            // the sequence is press, release, double click, release.
            send(QEvent::MouseButtonDblClick);
            send(QEvent::MouseButtonRelease);
        }
    }

    static void type(TPerf& dialog, Qt::Key key, const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        // Sent straight to the list, so the result does not depend on which widget has the focus.
        QApplication::sendEvent(dialog.ListBox1, &press);
    }

    FakeStatisticsSource statistics;
    SettingsModel settings;
    NoView view;
    // Built from the three members above, so it must stay declared after them. It exists before
    // SetUp runs and so is constructed on unseeded statistics and settings.
    PerformanceMonitor monitor{statistics, settings, view};
};

TEST_F(PerfDialogTest, ListsEveryStatisticSortedUnderItsCaption)
{
    TPerf dialog(monitor);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Nubo! Performance Key"));
    EXPECT_EQ(listed(dialog), (QStringList{"DISK\\Reads", "KERNEL\\CPUUsage", "VMM\\PageFaults"}));
    EXPECT_EQ(dialog.ListBox1->toolTip(), QStringLiteral("Doubleclick to select key"));
    EXPECT_TRUE(dialog.ListBox1->selectedItems().isEmpty());
}

TEST_F(PerfDialogTest, EachClickStoresTheKeyShowsItsDescriptionAndRestartsTheRate)
{
    TPerf dialog(monitor);
    dialog.show();
    // Row 2 is this same entry once sorted, so the first click checks that choosing the key
    // already stored restarts the rate too.
    settings.set({SettingId::PerformanceKey}, QStringLiteral("VMM\\PageFaults"));
    for (int row : {2, 0, 1}) {
        monitor.Timer3Timer();  // a refresh in between leaves a sample behind
        // Without a sample to clear, the check for 0 after the click would prove nothing. Each
        // refresh runs before its round's click, so the three read VMM\PageFaults twice and then
        // DISK\Reads.
        ASSERT_NE(monitor.previousSample(), 0);
        click(dialog, row);
        EXPECT_EQ(key(), dialog.ListBox1->item(row)->text());
        EXPECT_EQ(monitor.previousSample(), 0);
    }
    EXPECT_EQ(key(), QStringLiteral("KERNEL\\CPUUsage"));
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("Processor busy time"));
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PerfDialogTest, TheArrowKeysSelectLikeAClick)
{
    TPerf dialog(monitor);
    dialog.show();
    click(dialog, 0);
    // Moves from row 0 to row 1, KERNEL\CPUUsage. An arrow key carries no text, unlike the
    // character keys below, which close the dialog.
    type(dialog, Qt::Key_Down, QString());
    EXPECT_EQ(key(), QStringLiteral("KERNEL\\CPUUsage"));
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PerfDialogTest, ADoubleClickChoosesAndCloses)
{
    TPerf dialog(monitor);
    dialog.show();
    click(dialog, 2, true);
    EXPECT_EQ(key(), QStringLiteral("VMM\\PageFaults"));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(PerfDialogTest, EscapeWithNothingSelectedClosesAndChangesNothing)
{
    TPerf dialog(monitor);
    dialog.show();
    type(dialog, Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_FALSE(dialog.isVisible());
    // QDialog's own handling of Escape would give Rejected; here the result is Accepted even
    // though nothing was chosen.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(key(), QStringLiteral("MEMORY\\Free"));
}

TEST_F(PerfDialogTest, AnyCharacterKeyKeepsTheSelectionAndCloses)
{
    for (const auto& [qtKey, text] : {std::pair{Qt::Key_K, QStringLiteral("k")}, std::pair{Qt::Key_Space, QStringLiteral(" ")},
                                      std::pair{Qt::Key_Return, QStringLiteral("\r")}}) {
        settings.set({SettingId::PerformanceKey}, QStringLiteral("MEMORY\\Free"));
        TPerf dialog(monitor);
        dialog.show();
        click(dialog, 0);
        // Undoes what the click stored, so only the key press can account for DISK\Reads being in
        // the settings afterwards.
        settings.set({SettingId::PerformanceKey}, QStringLiteral("MEMORY\\Free"));
        // A letter would otherwise move the selection to the entry it starts.
        type(dialog, qtKey, text);
        EXPECT_EQ(key(), QStringLiteral("DISK\\Reads")) << text.toStdString();
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(PerfDialogTest, WithoutStatisticsTheListIsEmptyAndTheDialogStillCloses)
{
    FakeStatisticsSource none;
    // Shares the fixture's settings but not its seeded statistics.
    PerformanceMonitor bare(none, settings, view);
    TPerf dialog(bare);
    dialog.show();
    EXPECT_EQ(dialog.ListBox1->count(), 0);
    type(dialog, Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(key(), QStringLiteral("MEMORY\\Free"));
}

// Every statistic of this machine's /proc, each description shown whole under the list, at
// the desktop's font size and larger; and the longest description of them all.
TEST(PerfDialogText, EveryDescriptionFitsAtTheDesktopsFonts)
{
    ProcStatisticsSource proc;
    FakeStatisticsSource statistics;
    QString longest;
    for (const StatisticInfo& statistic : proc.statistics()) {
        statistics.add(statistic.name, 0, statistic.differentiate, statistic.description);
        longest = statistic.description.size() > longest.size() ? statistic.description : longest;
    }
    // Two copies of the longest text joined by a space: a longest of 60 characters would give an
    // entry of 121.
    statistics.add(QStringLiteral("TEST\\Longest"), 0, false, longest + u' ' + longest);
    SettingsModel settings;
    NoView view;
    PerformanceMonitor monitor{statistics, settings, view};
    for (const qreal scale : DesktopFontScales) {
        SCOPED_TRACE("font x" + std::to_string(scale));
        // Declared before the dialog, so the dialog is built, measured and destroyed while this
        // object lives.
        ScaledApplicationFont font(scale);
        TPerf dialog(monitor);
        dialog.show();
        // One entry was added by hand, so more than ten means at least ten came from /proc; a
        // nearly empty list would let the loop pass without testing much.
        ASSERT_GT(dialog.ListBox1->count(), 10);
        QStringList problems;
        // Stops at the first row with a problem, which keeps the failure message to that row's
        // texts.
        for (int row = 0; row < dialog.ListBox1->count() && problems.isEmpty(); ++row) {
            dialog.ListBox1->setCurrentRow(row);
            problems << TextsThatDoNotFit(dialog);
        }
        EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join('\n'));
    }
}

} // namespace
