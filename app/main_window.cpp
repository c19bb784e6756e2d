#include "app/main_window.h"

#include "app/arrange_displays.h"
#include "app/error_box.h"
#include "app/form_key_press.h"
#include "app/input_query.h"
#include "app/nubo_icons.h"
#include "app/popup_menu.h"
#include "app/root_picture.h"
#include "app/system_tray_service.h"
#include "app/user_click.h"
#include "app/x11_window.h"
#include "battery/battery_status.h"
#include "config/settings.h"
#include "config/user_error.h"
#include "platform/clock.h"
#include "platform/sound_output.h"
#include "widgets/dialog_owner.h"
#include "widgets/led_clock.h"
#include "widgets/led_label.h"
#include "widgets/neato_meter.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <cstdio>

namespace {

constexpr int ClockWidth = 72;
constexpr int ReadoutHalfWidth = 36;
constexpr int MenuCornerInset = 20;  // the menu opens this far inside the bottom-right corner

// The reset colours of the LED read-outs.
constexpr TColor ResetBack = clBlack;
constexpr TColor ResetLit = clLime;
constexpr TColor ResetUnlit = UnlitGreen;

Qt::WindowFlags windowFlagsFor(bool noTitle, bool stayOnTop)
{
    // A tool window with a small caption and no buttons, never in the taskbar.
    Qt::WindowFlags flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (noTitle)
        flags |= Qt::FramelessWindowHint;
    if (stayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

template <typename Gadget>
void resetColours(Gadget* gadget)
{
    gadget->setBackColor(ResetBack);
    gadget->setLitColor(ResetLit);
    gadget->setUnlitColor(ResetUnlit);
}

template <typename From, typename To>
void copyColours(const From* from, To* to)
{
    to->setBackColor(from->backColor());
    to->setLitColor(from->litColor());
    to->setUnlitColor(from->unlitColor());
}

std::unique_ptr<TrayService> orDesktopTray(std::unique_ptr<TrayService> tray)
{
    if (tray)
        return tray;
    return std::make_unique<SystemTrayService>();
}

} // namespace

TForm1::TForm1(BatteryMonitor& battery, SoundOutput& sound, const Clock& clock, StatisticsSource& statistics,
               QString programDirectory, std::unique_ptr<TrayService> tray)
    : TTrayIconForm(orDesktopTray(std::move(tray)), nullptr, windowFlagsFor(false, false))
    , m_battery(battery)
    , m_sound(sound)
    , m_clock(clock)
    , m_programDirectory(std::move(programDirectory))
    , m_settingsLocation(m_programDirectory, UserConfigHome())
    , m_time(sound, clock, *this, RunningTickMs(QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->refreshRate() : 0))
    , m_wallpaperSetter(LoadRootPicture)
{
    setObjectName(QStringLiteral("Form1"));
    SetDialogOwner(this);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    createComponents();
    m_settings = std::make_unique<BoundSettings>(settingsBindings());
    m_performance = std::make_unique<PerformanceMonitor>(statistics, *m_settings, *this);
    // The statistics refresh counts the clock's seconds: one wake-up a second for both.
    m_performance->FollowClockSeconds(LEDClock1->lastShown());
    connect(LEDClock1, &TLEDClock::OnTimer, this, [this] { m_performance->ClockTick(LEDClock1->lastShown()); });
    m_shell = std::make_unique<ShellCommands>(
        ShellCommands::Services{m_powerActions, m_sound, m_launcher, *m_settings, m_settingsLocation}, *this);
    // NuboWall.bmp lives beside the settings: in the program directory of a portable copy,
    // in the user's configuration directory for an install the user cannot write to.
    m_wallpaper = std::make_unique<WallpaperChanger>(
        *m_settings, *this, m_wallpaperSetter,
        m_settingsLocation.portable() ? m_programDirectory
                                      : QFileInfo(m_settingsLocation.userFilePath()).absolutePath() + u'/');
    setWindowIcon(NuboIcon(QStringLiteral("mainicon")));
    m_geometry.setSize(QSize(ClockWidth + 32, 45));
    m_geometry.moveTo({DefaultWindowLeft, DefaultWindowTop});

    connect(&Timer1, &QTimer::timeout, this, [this] { UpdateBatteryStatus(); });
}

TForm1::~TForm1() = default;

void TForm1::createComponents()
{
    // Each control is placed after the properties that size its cells, since those
    // resize it.
    const auto place = [](QWidget* widget, const char* name, QRect geometry) {
        widget->setObjectName(QLatin1String(name));
        widget->setGeometry(geometry);
        // Windowless on the window's surface: every mouse action is the window's.
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    };
    const auto ledDefaults = [](auto* gadget) {
        gadget->setSegmentSize(1);
        gadget->setUnlitColor(UnlitGreen);
    };

    LEDClock1 = new TLEDClock(this, &m_clock);
    ledDefaults(LEDClock1);
    LEDClock1->setInterval(ClockTickMs);
    place(LEDClock1, "LEDClock1", {0, 0, ClockWidth, 20});
    connect(LEDClock1, &TLEDClock::OnTimer, this, [this] { m_time.LEDClock1Timer(); });

    LEDLabel4 = new TLEDLabel(this);
    ledDefaults(LEDLabel4);
    LEDLabel4->setColumns(8);
    place(LEDLabel4, "LEDLabel4", {0, 0, ClockWidth, 20});
    LEDLabel4->hide();

    NeatoMeter2 = new TNeatoMeter(this);
    NeatoMeter2->setBackColor(clAqua);
    NeatoMeter2->setForeColor(clRed);
    NeatoMeter2->setPercent(50);
    NeatoMeter2->setShowPercent(false);
    NeatoMeter2->setBevelType(TNeatoMeter::btNone);
    place(NeatoMeter2, "NeatoMeter2", {0, 20, ClockWidth, 2});

    LEDLabel1 = new TLEDLabel(this);
    ledDefaults(LEDLabel1);
    LEDLabel1->setLitColor(clRed);
    place(LEDLabel1, "LEDLabel1", {0, 22, ReadoutHalfWidth, 20});

    LEDLabel2 = new TLEDLabel(this);
    ledDefaults(LEDLabel2);
    place(LEDLabel2, "LEDLabel2", {ReadoutHalfWidth, 22, ReadoutHalfWidth, 20});

    LEDLabel3 = new TLEDLabel(this);
    ledDefaults(LEDLabel3);
    LEDLabel3->setColumns(8);
    place(LEDLabel3, "LEDLabel3", {0, 22, ClockWidth, 20});
    LEDLabel3->hide();

    NeatoMeter1 = new TNeatoMeter(this);
    NeatoMeter1->setBackColor(clAqua);
    NeatoMeter1->setForeColor(clBlack);
    NeatoMeter1->setCompleted(55);
    NeatoMeter1->setShowPercent(false);
    NeatoMeter1->setBevelType(TNeatoMeter::btNone);
    NeatoMeter1->setBitmap(BatteryTilePicture());
    NeatoMeter1->setBitmapDrawStyle(TNeatoMeter::dsTile);
    NeatoMeter1->setDirection(TNeatoMeter::mdBottomToTop);
    place(NeatoMeter1, "NeatoMeter1", {75, 0, 25, 40});

    IcoDisplay = new QLabel(this);
    IcoDisplay->setScaledContents(true);
    IcoDisplay->setAttribute(Qt::WA_TranslucentBackground);
    IcoDisplay->setPixmap(PlugPicture(devicePixelRatioF()));
    place(IcoDisplay, "IcoDisplay", {106, 4, 32, 32});

    PopupMenu1 = new PopupMenu(this);
    setPopupMenu(PopupMenu1->menu);
    connect(PopupMenu1, &PopupMenu::clicked, this, [this](QAction* sender) { UserClick(*PopupMenu1, commands(), sender); });
}

BoundSettings::HeldElsewhere TForm1::settingsBindings()
{
    PopupMenu& menu = *PopupMenu1;
    const auto colour = [](auto* gadget, TColor (std::remove_pointer_t<decltype(gadget)>::*get)() const,
                           void (std::remove_pointer_t<decltype(gadget)>::*set)(TColor),
                           std::function<void()> afterSet = {}) {
        return ColourBinding([gadget, get] { return (gadget->*get)(); },
                             [gadget, set](TColor color) { (gadget->*set)(color); }, std::move(afterSet));
    };
    const auto position = [this] { return m_geometry.savedPosition(); };
    const auto moveTo = [this](QPoint point) { m_geometry.moveTo(point); };
    // The last colour of a group read by a load hands the group's colours to their copies.
    const auto clockColoursLoaded = [this] { copyColours(LEDClock1, LEDLabel4); };
    const auto battStatColoursLoaded = [this] { copyColours(LEDLabel1, LEDLabel2); };
    const auto backgroundLoaded = [this] {
        NeatoMeter1->setBackColor(m_color);
        NeatoMeter2->setBackColor(m_color);
    };
    return {
        {{SettingId::Top}, PositionBinding(Axis::Y, position, moveTo)},
        {{SettingId::Left}, PositionBinding(Axis::X, position, moveTo)},
        {{SettingId::Icons}, CheckMarkBinding(menu.DisplayIcons)},
        {{SettingId::Clock}, CheckMarkBinding(menu.DisplayClock)},
        {{SettingId::BatteryStatus}, CheckMarkBinding(menu.DisplayBatt)},
        {{SettingId::StayOnTop}, CheckMarkBinding(menu.OnTop)},
        {{SettingId::Sound}, CheckMarkBinding(menu.Sound)},
        {{SettingId::Minimized}, CheckMarkBinding(menu.MinimizeItem)},
        {{SettingId::HideTitle}, CheckMarkBinding(menu.NoTitle)},
        {{SettingId::WallpaperChangeAtStartup}, CheckMarkBinding(menu.ChangeWallStartup)},
        {{SettingId::CpuMeter}, CheckMarkBinding(menu.CPUMeter)},
        {{SettingId::WallpaperRandom}, CheckMarkBinding(menu.PicRandom, menu.PicSeq)},
        {{SettingId::WallpaperSequential}, CheckMarkBinding(menu.PicSeqFwd, menu.PicSeqBack)},
        {{SettingId::ClockLit}, colour(LEDClock1, &TLEDClock::litColor, &TLEDClock::setLitColor)},
        {{SettingId::ClockUnlit}, colour(LEDClock1, &TLEDClock::unlitColor, &TLEDClock::setUnlitColor)},
        {{SettingId::ClockBack}, colour(LEDClock1, &TLEDClock::backColor, &TLEDClock::setBackColor, clockColoursLoaded)},
        {{SettingId::BattStatLit}, colour(LEDLabel1, &TLEDLabel::litColor, &TLEDLabel::setLitColor)},
        {{SettingId::BattStatUnlit}, colour(LEDLabel1, &TLEDLabel::unlitColor, &TLEDLabel::setUnlitColor)},
        {{SettingId::BattStatBack},
         colour(LEDLabel1, &TLEDLabel::backColor, &TLEDLabel::setBackColor, battStatColoursLoaded)},
        {{SettingId::PerfStatLit}, colour(LEDLabel3, &TLEDLabel::litColor, &TLEDLabel::setLitColor)},
        {{SettingId::PerfStatUnlit}, colour(LEDLabel3, &TLEDLabel::unlitColor, &TLEDLabel::setUnlitColor)},
        {{SettingId::PerfStatBack}, colour(LEDLabel3, &TLEDLabel::backColor, &TLEDLabel::setBackColor)},
        {{SettingId::Background},
         ColourBinding([this] { return m_color; }, [this](TColor color) { setWindowColor(color); }, backgroundLoaded)},
    };
}

CommandSet TForm1::commands()
{
    return {*this, m_time, *m_performance, *m_wallpaper, *m_shell};
}

QString TForm1::settingsPath() const
{
    return m_settingsLocation.readPath();
}

void TForm1::setWindowColor(TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void TForm1::LoadSettingsNow()
{
    const QString problems =
        m_settingsFile.load(settingsPath(), *m_settings, m_clock, m_settingsLocation.savePath());
    PopupMenu& menu = *PopupMenu1;
    if (!menu.DisplayClock->isChecked()) {
        menu.Timer4->setEnabled(false);
        menu.CounterMenu->setEnabled(false);
        m_time.ClockModeOff();
    }
    ShowUserOptions(m_settings->plain(),
                    {menu.U11, menu.U21, menu.U31, menu.U41, menu.U51, menu.U61, menu.U71, menu.U81, menu.U91},
                    menu.N5);
    RestorePictureOrder(menu.PicRandom, menu.PicSeq, menu.PicSeqFwd, menu.PicSeqBack);
    // A bad value costs its own key only, so the load and whatever called it go on.
    if (!problems.isEmpty())
        ReportError(ErrorKind::User, problems);
}

void TForm1::ApplyStayOnTopFromCheckMark()
{
    applyWindowFlags(!titleShown(), PopupMenu1->OnTop->isChecked());
}

// --- Window ---------------------------------------------------------------

void TForm1::applyWindowFlags(bool noTitle, bool stayOnTop)
{
    const Qt::WindowFlags flags = windowFlagsFor(noTitle, stayOnTop);
    if (flags == windowFlags())
        return;
    const bool wasVisible = isVisible();
    // Hides the window and drops its native window.
    m_geometry.keepThrough([this, flags] { setWindowFlags(flags); });
    SetSkipTaskbar(this);
    if (wasVisible)
        show();
}

void TForm1::HideTaskbarButton()
{
    SetSkipTaskbar(this);
}

void TForm1::ArrangeDisplays()
{
    const PopupMenu& menu = *PopupMenu1;
    const DisplayLayout layout = ::ArrangeDisplays({menu.DisplayClock->isChecked(), menu.DisplayBatt->isChecked(),
                                                    menu.CPUMeter->isChecked(), menu.NoTitle->isChecked()});
    LEDClock1->setGeometry(0, 0, ClockWidth, layout.clockHeight);
    LEDClock1->setVisible(layout.clockHeight > 0);
    LEDLabel1->setGeometry(0, layout.labelTop, ReadoutHalfWidth, layout.labelHeight);
    LEDLabel2->setGeometry(ReadoutHalfWidth, layout.labelTop, ReadoutHalfWidth, layout.labelHeight);
    LEDLabel3->setGeometry(0, layout.labelTop, ClockWidth, layout.labelHeight);
    NeatoMeter2->move(0, layout.cpuBarTop);
    m_geometry.setSize({m_geometry.size().width(), layout.outerHeight});
}

void TForm1::ToggleTitle()
{
    QAction* noTitle = PopupMenu1->NoTitle;
    noTitle->setChecked(!noTitle->isChecked());
    ApplyTitleFromCheckMark();
    UpdateBatteryStatus();
}

void TForm1::ApplyTitleFromCheckMark()
{
    applyWindowFlags(PopupMenu1->NoTitle->isChecked(), staysOnTop());
    ArrangeDisplays();
    HideTaskbarButton();
}

void TForm1::ToggleMinimized()
{
    PopupMenu& menu = *PopupMenu1;
    if (menu.MinimizeItem->isChecked()) {
        menu.MinimizeItem->setChecked(false);
        menu.OnTop->setVisible(true);
        menu.NoTitle->setVisible(true);
        // A window the window manager minimised would be shown minimised again.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        raise();
        activateWindow();
        return;
    }
    menu.MinimizeItem->setChecked(true);
    m_time.ClockModeOff();
    menu.OnTop->setVisible(false);
    menu.NoTitle->setVisible(false);
    // Only the tray icon is left; quitOnLastWindowClosed is off, so this ends nothing.
    hide();
    HideTaskbarButton();
}

void TForm1::FormPaint()
{
    // Showing or hiding from here sends another show event; the state is already
    // being applied.
    if (m_inFormPaint)
        return;
    m_inFormPaint = true;
    QAction* minimize = PopupMenu1->MinimizeItem;
    minimize->setChecked(!minimize->isChecked());
    ToggleMinimized();
    HideTaskbarButton();
    m_inFormPaint = false;
}

void TForm1::StayOnTopCommand()
{
    // The window's own state decides, not the check mark; the border stays as it is,
    // whatever "&No Title" shows after a reload of the settings.
    const bool onTop = !staysOnTop();
    applyWindowFlags(!titleShown(), onTop);
    PopupMenu1->OnTop->setChecked(onTop);
}

std::optional<TColor> TForm1::pickColor(TColor initial)
{
    if (m_colorPicker)
        return m_colorPicker(initial);
    const QColor chosen = QColorDialog::getColor(ColorToQColor(initial), DialogOwner());
    if (!chosen.isValid())
        return std::nullopt;
    return ColorFromQColor(chosen);
}

void TForm1::ColorCommand(ColorItem item)
{
    const auto choose = [this](auto* target, TColor (std::remove_pointer_t<decltype(target)>::*get)() const,
                               void (std::remove_pointer_t<decltype(target)>::*set)(TColor)) {
        if (const auto chosen = pickColor((target->*get)()))
            (target->*set)(*chosen);
    };
    switch (item) {
    case ColorItem::C_LitSections: choose(LEDClock1, &TLEDClock::litColor, &TLEDClock::setLitColor); break;
    case ColorItem::C_UnlitSections: choose(LEDClock1, &TLEDClock::unlitColor, &TLEDClock::setUnlitColor); break;
    case ColorItem::C_Background: choose(LEDClock1, &TLEDClock::backColor, &TLEDClock::setBackColor); break;
    case ColorItem::C_Reset: resetColours(LEDClock1); break;
    case ColorItem::B_LitSections:
        choose(LEDLabel1, &TLEDLabel::litColor, &TLEDLabel::setLitColor);
        LEDLabel2->setLitColor(LEDLabel1->litColor());
        break;
    case ColorItem::B_UnlitSections:
        choose(LEDLabel1, &TLEDLabel::unlitColor, &TLEDLabel::setUnlitColor);
        LEDLabel2->setUnlitColor(LEDLabel1->unlitColor());
        break;
    case ColorItem::B_Background:
        choose(LEDLabel1, &TLEDLabel::backColor, &TLEDLabel::setBackColor);
        LEDLabel2->setBackColor(LEDLabel1->backColor());
        break;
    case ColorItem::B_Reset:
        resetColours(LEDLabel1);
        resetColours(LEDLabel2);
        break;
    case ColorItem::P_LitSections: choose(LEDLabel3, &TLEDLabel::litColor, &TLEDLabel::setLitColor); break;
    case ColorItem::P_UnlitSections: choose(LEDLabel3, &TLEDLabel::unlitColor, &TLEDLabel::setUnlitColor); break;
    case ColorItem::P_Background: choose(LEDLabel3, &TLEDLabel::backColor, &TLEDLabel::setBackColor); break;
    case ColorItem::P_Reset: resetColours(LEDLabel3); break;
    case ColorItem::F_Background:
        if (const auto chosen = pickColor(m_color))
            setWindowColor(*chosen);
        NeatoMeter1->setBackColor(m_color);
        NeatoMeter2->setBackColor(m_color);
        break;
    }
}

QPoint TForm1::menuCorner() const
{
    const QPoint topLeft = m_geometry.position();
    const QSize size = m_geometry.size();
    return {topLeft.x() + size.width() - MenuCornerInset, topLeft.y() + size.height() - MenuCornerInset};
}

void TForm1::PopupMenuAtCorner()
{
    PopupMenu1->menu->popup(menuCorner());
}

void TForm1::CloseMainWindow()
{
    close();
}

bool TForm1::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    return ::InputQuery(caption, prompt, value, DialogOwner());
}

void TForm1::ShowInformation(const QString& text)
{
    QMessageBox::information(DialogOwner(), windowTitle(), text);
}

// --- Settings and battery -------------------------------------------------

void TForm1::SaveSettings()
{
    const QString notice = m_settingsFile.save(m_settingsLocation.writePath(), *m_settings);
    if (!notice.isEmpty())
        ShowInformation(notice);
}

void TForm1::ExitCommand()
{
    try {
        SaveSettings();
    } catch (const UserError& error) {
        if (!quitWithoutSaving(error.text()))
            return;
    }
    CloseMainWindow();
}

bool TForm1::quitWithoutSaving(const QString& error)
{
    if (m_unsavedExitQuestion)
        return m_unsavedExitQuestion(error);
    QMessageBox box(QMessageBox::Warning, windowTitle(), error + QStringLiteral("\n\nQuit without saving the settings?"),
                    QMessageBox::NoButton, this);
    QPushButton* quit = box.addButton(QStringLiteral("&Quit Without Saving"), QMessageBox::DestructiveRole);
    QPushButton* stay = box.addButton(QStringLiteral("&Stay"), QMessageBox::RejectRole);
    box.setDefaultButton(stay);
    box.setEscapeButton(stay);
    box.exec();
    return box.clickedButton() == quit;
}

int TForm1::SaveForEndOfSession()
{
    try {
        const QString notice = m_settingsFile.save(m_settingsLocation.writePath(), *m_settings);
        if (!notice.isEmpty())
            std::fprintf(stderr, "nubo: %s\n", qPrintable(notice));
    } catch (const UserError& error) {
        std::fprintf(stderr, "nubo: %s\n", qPrintable(error.text()));
        return 1;
    }
    return 0;
}

void TForm1::ReloadConfiguration()
{
    LoadSettingsNow();
    m_performance->ApplyLoadedSettings();
}

void TForm1::UpdateBatteryStatus()
{
    const PopupMenu& menu = *PopupMenu1;
    BatteryDisplayOptions options;
    options.sound = menu.Sound->isChecked();
    options.icons = menu.DisplayIcons->isChecked();
    options.noTitle = menu.NoTitle->isChecked();
    options.batteryLifeMinutes = m_settings->plain().batteryLifeMinutes;
    options.clockWidth = LEDClock1->width();
    m_battery.UpdateBatteryStatus(options, *this);
}

void TForm1::ArmBatteryTimer()
{
    const int periodMs = m_battery.ArmBatteryTimer(m_settings->plain().updateIntervalSeconds);
    if (periodMs > 0)
        Timer1.start(periodMs);
    else
        Timer1.stop();
}

// --- Events -------------------------------------------------------------------

bool TForm1::event(QEvent* event)
{
    // A new native window (frame or stay-on-top changed) starts without the hints and
    // without a frame of the window manager's yet.
    if (event->type() == QEvent::WinIdChange) {
        SetSkipTaskbar(this);
        m_geometry.refresh();
    }
    return TTrayIconForm::event(event);
}

void TForm1::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorToQColor(m_color));
}

void TForm1::showEvent(QShowEvent* event)
{
    TTrayIconForm::showEvent(event);
    // Hiding from inside the show would leave the native window mapped; apply the
    // "&Minimize" state once the show has finished.
    QMetaObject::invokeMethod(this, &TForm1::FormPaint, Qt::QueuedConnection);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The window manager's close (its button, Alt+F4) is "E&xit", by the menu item's own
    // road, so that it saves and ends the same way.
    if (event->spontaneous()) {
        event->ignore();
        PopupMenu1->Exit->trigger();
        return;
    }
    TTrayIconForm::closeEvent(event);
    if (event->isAccepted())
        QCoreApplication::quit();
}

void TForm1::changeEvent(QEvent* event)
{
    TTrayIconForm::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // The window has the one size its read-outs need: a maximise from the window manager,
    // which cannot resize it and would only move it into a corner, is undone where the
    // window was.
    constexpr Qt::WindowStates Enlarged = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (windowState() & Enlarged) {
        setWindowState(windowState() & ~Enlarged);
        m_geometry.refresh();
    }
    // The window manager's minimise is "&Minimize": to the tray, ticked.
    if (windowState().testFlag(Qt::WindowMinimized) && !PopupMenu1->MinimizeItem->isChecked())
        PopupMenu1->MinimizeItem->trigger();
}

void TForm1::ShowWindowOnRequest()
{
    if (PopupMenu1->MinimizeItem->isChecked()) {
        PopupMenu1->MinimizeItem->trigger();
        return;
    }
    show();
    raise();
    activateWindow();
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    if (text.size() != 1) {
        TTrayIconForm::keyPressEvent(event);
        return;
    }
    QChar key = text.front();
    FormKeyPress(*PopupMenu1, commands(), key);
}

void TForm1::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        PopupMenuAtCorner();
        return;
    }
    if (event->button() == Qt::LeftButton)
        m_pressPoint = event->globalPosition().toPoint();
}

void TForm1::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint cursor = event->globalPosition().toPoint();
    if (m_manualDrag) {
        move(cursor - *m_manualDrag);
        return;
    }
    // The drag starts only once the cursor has moved, so that a double click still
    // reaches the window instead of the window manager's move.
    if (!m_pressPoint || (cursor - *m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    const QPoint pressPoint = *m_pressPoint;
    m_pressPoint.reset();
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    // No window manager to do it: move the window ourselves.
    m_manualDrag = pressPoint - pos();
    move(cursor - *m_manualDrag);
}

void TForm1::mouseReleaseEvent(QMouseEvent*)
{
    m_pressPoint.reset();
    m_manualDrag.reset();
}

void TForm1::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        ToggleTitle();
}
