/*
 * Checks which requests a TrayNotifier sends to the notification area for a given order of calls.
 * A fake service records the requests as text, and a handle that the tests can change stands for
 * the native window. The table runs a list of steps against a fresh TrayRun and compares the whole
 * record, so an extra, missing or reordered request fails. The tests after it look at what the
 * notifier keeps and reports: tip, icon, window handle and whether it is waiting for the tray.
 */
#include "tray/tray_notifier.h"
#include "fakes/fake_tray_service.h"

#include <QPixmap>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace {

QIcon solidIcon(Qt::GlobalColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// The icons of a run: A and B differ; "A copy" shares A's identity; "A twin" looks like A
// but is a separate icon, so it counts as a different one.
struct Icons {
    QIcon a = solidIcon(Qt::red);
    // A copied QIcon keeps its cacheKey, while the twin, built from its own pixmap, gets another.
    QIcon aCopy = a;
    QIcon aTwin = solidIcon(Qt::red);
    QIcon b = solidIcon(Qt::blue);
};

struct TrayRun {
    FakeTrayService service;
    Icons icons;
    quintptr handle = 0x400001;
    // The lambda reads handle at each call, so a step only has to change that field to act as a
    // new window. It captures this, so a TrayRun must not be copied or moved; the steps take it by
    // reference.
    TrayNotifier notifier {service, [this] { return handle; }};

    TrayRun()
    {
        service.nameIcon(icons.a, "A");
        service.nameIcon(icons.aTwin, "A'");
        service.nameIcon(icons.b, "B");
    }
};

using Step = std::function<void(TrayRun&)>;

// The icon is passed as a pointer to member because the Icons object does not exist until the test
// runs. [=] copies the arguments into the step, which is run long after this call has returned.
Step addIcon(int id, QIcon Icons::*icon, const QString& tip)
{
    return [=](TrayRun& r) { r.notifier.AddTrayIcon(id, r.icons.*icon, tip); };
}
Step addA(const QString& tip = "Nubo! Battery Monitor") { return addIcon(990, &Icons::a, tip); }
Step setIcon(QIcon Icons::*icon) { return [=](TrayRun& r) { r.notifier.SetTrayIcon(r.icons.*icon); }; }
Step setTip(const QString& text) { return [=](TrayRun& r) { r.notifier.SetTrayTip(text); }; }
// Changes the handle from 0x400001 to 0x410001 and calls nothing on the notifier, which finds out
// only at its next changed tip or icon.
Step recreateWindow() { return [](TrayRun& r) { r.handle += 0x10000; }; }
Step closeWindow() { return [](TrayRun& r) { r.notifier.FormClose(); }; }
Step trayMissing() { return [](TrayRun& r) { r.service.setAvailable(false); }; }
Step trayAppears() { return [](TrayRun& r) { r.service.setAvailable(true); }; }
Step retry() { return [](TrayRun& r) { r.notifier.retryAdd(); }; }

// The longest tip that is sent whole; anything longer reaches the service cut to this length.
const QString sixtyThree = QString(63, 'x');
// After 62 letters this makes 64 units, so a plain cut at 63 would keep half of the character. The
// expected tip is the 62 letters alone.
const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units

struct Sequence {
    const char* name;
    std::vector<Step> steps;
    QStringList expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the name instead of
// the raw bytes of the struct.
void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

class TrayRequestSequence : public ::testing::TestWithParam<Sequence> {};

TEST_P(TrayRequestSequence, SendsTheExpectedRequests)
{
    TrayRun run;
    for (const Step& step : GetParam().steps)
        step(run);
    EXPECT_EQ(run.service.requests, GetParam().expected);
}

// With an unchanged handle, a new tip or icon is one modify. With a new handle, the next real
// change sends a remove and a full add: adding "t", recreating the window and setting "u" gives
// add "t", remove, add "u". While the tray refuses, both a retry and a change send a full add with
// the current values, and modifies begin only after an add has succeeded. The names become test
// names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Tray, TrayRequestSequence, ::testing::Values(
    Sequence {"AddSendsIconAndTip", {addA()}, {"add A \"Nubo! Battery Monitor\""}},
    Sequence {"TipOf63Kept", {addA(sixtyThree)}, {"add A \"" + sixtyThree + "\""}},
    Sequence {"LongTipCutTo63", {addA(sixtyThree + "yz")}, {"add A \"" + sixtyThree + "\""}},
    Sequence {"ChangedLongTipCutTo63", {addA("t"), setTip(sixtyThree + "y")},
              {"add A \"t\"", "modify tip=\"" + sixtyThree + "\""}},
    Sequence {"CutNeverSplitsACharacter", {addA(QString(62, 'a') + emoji)},
              {"add A \"" + QString(62, 'a') + "\""}},
    Sequence {"NothingBeforeAdd", {setIcon(&Icons::b), setTip("Battery"), closeWindow()}, {}},
    Sequence {"IdZeroSendsNothing",
              {addIcon(0, &Icons::a, "t"), setTip("u"), setIcon(&Icons::b), closeWindow()}, {}},
    Sequence {"SameTipTwiceOneModify", {addA("t"), setTip("u"), setTip("u")},
              {"add A \"t\"", "modify tip=\"u\""}},
    Sequence {"TipComparedCaseSensitively", {addA("t"), setTip("T")},
              {"add A \"t\"", "modify tip=\"T\""}},
    Sequence {"SameIconByIdentitySendsNothing", {addA("t"), setIcon(&Icons::aCopy)}, {"add A \"t\""}},
    Sequence {"OtherIconOneModify", {addA("t"), setIcon(&Icons::b), setIcon(&Icons::b)},
              {"add A \"t\"", "modify icon=B"}},
    Sequence {"LookalikeIconIsAChange", {addA("t"), setIcon(&Icons::aTwin)},
              {"add A \"t\"", "modify icon=A'"}},
    Sequence {"RecreatedWindowTipChangeReAddsAll", {addA("t"), recreateWindow(), setTip("u")},
              {"add A \"t\"", "remove", "add A \"u\""}},
    Sequence {"RecreatedWindowIconChangeReAddsAll", {addA("t"), recreateWindow(), setIcon(&Icons::b)},
              {"add A \"t\"", "remove", "add B \"t\""}},
    Sequence {"RecreatedWindowWaitsForAChange",
              {addA("t"), recreateWindow(), setTip("t"), setIcon(&Icons::aCopy)}, {"add A \"t\""}},
    Sequence {"AfterReAddModifiesAgain", {addA("t"), recreateWindow(), setTip("u"), setTip("v")},
              {"add A \"t\"", "remove", "add A \"u\"", "modify tip=\"v\""}},
    Sequence {"CloseRemoves", {addA("t"), closeWindow()}, {"add A \"t\"", "remove"}},
    Sequence {"CloseAfterRecreationOnlyRemoves", {addA("t"), recreateWindow(), closeWindow()},
              {"add A \"t\"", "remove"}},
    Sequence {"NothingComesBackAfterClose",
              {addA("t"), closeWindow(), setTip("u"), recreateWindow(), setIcon(&Icons::b), retry()},
              {"add A \"t\"", "remove"}},
    Sequence {"AddAfterCloseShowsAgain", {addA("t"), closeWindow(), addA("u")},
              {"add A \"t\"", "remove", "add A \"u\""}},
    Sequence {"RetryWithIconShownSendsNothing", {addA("t"), retry()}, {"add A \"t\""}},
    Sequence {"MissingTrayRetryAddsCurrentValues",
              {trayMissing(), addA("t"), retry(), trayAppears(), retry(), retry()},
              {"add A \"t\" (refused)", "add A \"t\" (refused)", "add A \"t\""}},
    Sequence {"MissingTrayChangeIsKeptForTheAdd",
              {trayMissing(), addA("t"), setIcon(&Icons::b), trayAppears(), setTip("u"), setTip("v")},
              {"add A \"t\" (refused)", "add B \"t\" (refused)", "add B \"u\"", "modify tip=\"v\""}},
    Sequence {"CloseWhileTrayMissingSendsNothing", {trayMissing(), addA("t"), closeWindow(), retry()},
              {"add A \"t\" (refused)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrayNotifier, SetTrayIconBeforeAddKeepsNoIcon)
{
    TrayRun run;
    // Before an add, the setters store nothing, so a later add cannot pick up values set too
    // early.
    run.notifier.SetTrayIcon(run.icons.b);
    run.notifier.SetTrayTip("Battery");
    EXPECT_TRUE(run.notifier.trayIcon().isNull());
    EXPECT_TRUE(run.notifier.trayTip().isEmpty());
    EXPECT_FALSE(run.notifier.trayAdded());
    EXPECT_EQ(run.notifier.trayWnd(), 0u);
}

TEST(TrayNotifier, KeepsTheWholeTipAndRecordsTheWindow)
{
    TrayRun run;
    // 67 characters, of which the service is sent 63 while the notifier keeps them all.
    const QString longTip = sixtyThree + "tail";
    run.notifier.AddTrayIcon(990, run.icons.a, longTip);
    EXPECT_EQ(run.notifier.trayTip(), longTip);
    EXPECT_EQ(run.notifier.trayWnd(), run.handle);
    // The stored tip is the uncut one, so the same long text again is no change.
    run.notifier.SetTrayTip(longTip);
    EXPECT_EQ(run.service.requests.size(), 1);
}

TEST(TrayNotifier, WaitsForTrayOnlyWhileTheAddIsRefused)
{
    TrayRun run;
    run.service.setAvailable(false);
    run.notifier.AddTrayIcon(990, run.icons.a, "t");
    EXPECT_TRUE(run.notifier.waitingForTray());
    EXPECT_FALSE(run.notifier.trayShown());
    run.service.setAvailable(true);
    // The tray's return alone sends no request; the add goes out again only with this call or with
    // a change.
    EXPECT_TRUE(run.notifier.retryAdd());
    EXPECT_FALSE(run.notifier.waitingForTray());
    EXPECT_TRUE(run.service.shown());
}

} // namespace
