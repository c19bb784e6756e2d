#include "app/main_window.h"

#include "app/arrange_displays.h"
#include "app/error_box.h"
#include "app/form_key_press.h"
#include "app/input_query.h"
#include "resources/nubo_icons.h"
#include "app/popup_menu.h"
#include "wallpaper/root_picture.h"
#include "tray/system_tray_service.h"
#include "app/user_click.h"
#include "platform/x11/x11_window.h"
#include "battery/battery_status.h"
#include "config/settings.h"
#include "base/user_error.h"
#include "base/clock.h"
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
    , m_time(sound, clock, m_settings, *this, *this,
             RunningTickMs(QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->refreshRate() : 0))
    , m_wallpaperSetter(LoadRootPicture)
{
    setObjectName(QStringLiteral("Form1"));
    SetDialogOwner(this);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    createComponents();
    bindSettings();
    m_performance = std::make_unique<PerformanceMonitor>(statistics, m_settings, *this);
    m_shell = std::make_unique<ShellCommands>(
        ShellCommands::Services{m_powerActions, m_sound, m_launcher, m_settings, m_settingsLocation}, *this);
    // NuboWall.bmp lives beside the settings: in the program directory of a portable copy,
    // in the user's configuration directory for an install the user cannot write to.
    m_wallpaper = std::make_unique<WallpaperChanger>(
        m_settings, *this, m_wallpaperSetter,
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

    PopupMenu1 = new PopupMenu(this, m_settings);
    setPopupMenu(PopupMenu1->menu);
    connect(PopupMenu1, &PopupMenu::clicked, this, [this](QAction* sender) { UserClick(*PopupMenu1, commands(), sender); });
}

void TForm1::bindSettings()
{
    using Id = SettingId;
    const auto colour = [this](Id id, std::function<void(TColor)> show) {
        connect(&m_settings, &SettingsModel::changed, this, [this, id, show = std::move(show)](SettingKey key) {
            if (key == SettingKey(id))
                show(TColor(m_settings.integer(id)));
        });
    };
    colour(Id::ClockLit, [this](TColor c) { LEDClock1->setLitColor(c); });
    colour(Id::ClockUnlit, [this](TColor c) { LEDClock1->setUnlitColor(c); });
    colour(Id::ClockBack, [this](TColor c) { LEDClock1->setBackColor(c); });
    // The battery's two read-outs always look alike.
    colour(Id::BattStatLit, [this](TColor c) { LEDLabel1->setLitColor(c); LEDLabel2->setLitColor(c); });
    colour(Id::BattStatUnlit, [this](TColor c) { LEDLabel1->setUnlitColor(c); LEDLabel2->setUnlitColor(c); });
    colour(Id::BattStatBack, [this](TColor c) { LEDLabel1->setBackColor(c); LEDLabel2->setBackColor(c); });
    colour(Id::PerfStatLit, [this](TColor c) { LEDLabel3->setLitColor(c); });
    colour(Id::PerfStatUnlit, [this](TColor c) { LEDLabel3->setUnlitColor(c); });
    colour(Id::PerfStatBack, [this](TColor c) { LEDLabel3->setBackColor(c); });
    colour(Id::Background, [this](TColor c) {
        setWindowColor(c);
        NeatoMeter1->setBackColor(c);
        NeatoMeter2->setBackColor(c);
    });

    connect(&m_settings, &SettingsModel::changed, this, [this](SettingKey key) {
        if (m_placingFromSettings || !(key == SettingKey(Id::Left) || key == SettingKey(Id::Top)))
            return;
        m_geometry.moveTo({m_settings.integer(Id::Left), m_settings.integer(Id::Top)});
    });
    m_geometry.setSavedPositionChanged([this] {
        m_placingFromSettings = true;
        const QPoint saved = m_geometry.savedPosition();
        m_settings.set(Id::Left, saved.x());
        m_settings.set(Id::Top, saved.y());
        m_placingFromSettings = false;
    });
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
        m_settingsFile.load(settingsPath(), m_settings, m_clock, m_settingsLocation.savePath());
    // The stopwatch's read-out shows in the clock's colours from each load on.
    LEDLabel4->setLitColor(LEDClock1->litColor());
    LEDLabel4->setUnlitColor(LEDClock1->unlitColor());
    LEDLabel4->setBackColor(LEDClock1->backColor());
    PopupMenu& menu = *PopupMenu1;
    if (!m_settings.boolean(SettingId::Clock)) {
        menu.item("Timer4")->setEnabled(false);
        menu.item("CounterMenu")->setEnabled(false);
        m_time.ClockModeOff();
    }
    menu.ShowUserOptions(m_settings);
    // A bad value costs its own key only, so the load and whatever called it go on.
    if (!problems.isEmpty())
        ReportError(ErrorKind::User, problems);
}

void TForm1::ApplyStayOnTopFromCheckMark()
{
    applyWindowFlags(!titleShown(), m_settings.boolean(SettingId::StayOnTop));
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
    using Id = SettingId;
    const DisplayLayout layout = ::ArrangeDisplays({m_settings.boolean(Id::Clock), m_settings.boolean(Id::BatteryStatus),
                                                    m_settings.boolean(Id::CpuMeter), m_settings.boolean(Id::HideTitle)});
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
    m_settings.set(SettingId::HideTitle, !m_settings.boolean(SettingId::HideTitle));
    ApplyTitleFromCheckMark();
    UpdateBatteryStatus();
}

void TForm1::ApplyTitleFromCheckMark()
{
    applyWindowFlags(m_settings.boolean(SettingId::HideTitle), staysOnTop());
    ArrangeDisplays();
    HideTaskbarButton();
}

void TForm1::ToggleMinimized()
{
    PopupMenu& menu = *PopupMenu1;
    if (m_settings.boolean(SettingId::Minimized)) {
        m_settings.set(SettingId::Minimized, false);
        menu.item("OnTop")->setVisible(true);
        menu.item("NoTitle")->setVisible(true);
        // A window the window manager minimised would be shown minimised again.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        raise();
        activateWindow();
        return;
    }
    m_settings.set(SettingId::Minimized, true);
    m_time.ClockModeOff();
    menu.item("OnTop")->setVisible(false);
    menu.item("NoTitle")->setVisible(false);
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
    m_settings.set(SettingId::Minimized, !m_settings.boolean(SettingId::Minimized));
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
    m_settings.set(SettingId::StayOnTop, onTop);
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
    using Id = SettingId;
    // The item each colour command chooses; a reset gives its read-out the reset colours.
    struct Choice {
        ColorItem item;
        Id key;
    };
    static constexpr Choice Choices[] = {
        {ColorItem::C_LitSections, Id::ClockLit},      {ColorItem::C_UnlitSections, Id::ClockUnlit},
        {ColorItem::C_Background, Id::ClockBack},      {ColorItem::B_LitSections, Id::BattStatLit},
        {ColorItem::B_UnlitSections, Id::BattStatUnlit}, {ColorItem::B_Background, Id::BattStatBack},
        {ColorItem::P_LitSections, Id::PerfStatLit},   {ColorItem::P_UnlitSections, Id::PerfStatUnlit},
        {ColorItem::P_Background, Id::PerfStatBack},   {ColorItem::F_Background, Id::Background},
    };
    struct Reset {
        ColorItem item;
        Id lit, unlit, back;
    };
    static constexpr Reset Resets[] = {
        {ColorItem::C_Reset, Id::ClockLit, Id::ClockUnlit, Id::ClockBack},
        {ColorItem::B_Reset, Id::BattStatLit, Id::BattStatUnlit, Id::BattStatBack},
        {ColorItem::P_Reset, Id::PerfStatLit, Id::PerfStatUnlit, Id::PerfStatBack},
    };
    for (const Choice& choice : Choices) {
        if (choice.item != item)
            continue;
        if (const auto chosen = pickColor(TColor(m_settings.integer(choice.key))))
            m_settings.set(choice.key, int(*chosen));
        return;
    }
    for (const Reset& reset : Resets) {
        if (reset.item != item)
            continue;
        m_settings.set(reset.lit, int(ResetLit));
        m_settings.set(reset.unlit, int(ResetUnlit));
        m_settings.set(reset.back, int(ResetBack));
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
    const QString notice = m_settingsFile.save(m_settingsLocation.writePath(), m_settings);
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
        const QString notice = m_settingsFile.save(m_settingsLocation.writePath(), m_settings);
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
    using Id = SettingId;
    BatteryDisplayOptions options;
    options.sound = m_settings.boolean(Id::Sound);
    options.icons = m_settings.boolean(Id::Icons);
    options.noTitle = m_settings.boolean(Id::HideTitle);
    options.batteryLifeMinutes = m_settings.integer(Id::BatteryLife);
    options.clockWidth = LEDClock1->width();
    m_battery.UpdateBatteryStatus(options, *this);
}

void TForm1::ArmBatteryTimer()
{
    const int periodMs = m_battery.ArmBatteryTimer(m_settings.integer(SettingId::UpdateInterval));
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
        PopupMenu1->item("Exit")->trigger();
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
    if (windowState().testFlag(Qt::WindowMinimized) && !m_settings.boolean(SettingId::Minimized))
        PopupMenu1->item("MinimizeItem")->trigger();
}

void TForm1::ShowWindowOnRequest()
{
    if (m_settings.boolean(SettingId::Minimized)) {
        PopupMenu1->item("MinimizeItem")->trigger();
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
    FormKeyPress(commands(), key);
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
