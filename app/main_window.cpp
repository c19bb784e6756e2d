#include "app/main_window.h"

#include "app/arrange_displays.h"
#include "app/form_layout.h"
#include "app/input_query.h"
#include "app/popup_menu.h"
#include "config/settings_model.h"
#include "platform/x11/screen_pixels.h"
#include "platform/x11/x11_window.h"
#include "resources/nubo_icons.h"
#include "tray/system_tray_service.h"
#include "widgets/dialog_owner.h"
#include "widgets/led_clock.h"
#include "widgets/led_label.h"
#include "widgets/neato_meter.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {

constexpr int MenuCornerInset = 20;  // the menu opens this far inside the bottom-right corner

Qt::WindowFlags windowFlagsFor(bool noTitle, bool stayOnTop)
{
    // A window of its own (no owner that a window manager would keep it with), with the
    // window manager's close and minimise, which are "E&xit" and "&Minimize", and no
    // maximise: its size is fixed. The taskbar and the pager leave it out (KeepWindowStates).
    // Without a title it has no frame and no buttons (Qt would take a button for a title).
    // The buttons also have Qt name the decorations in the window's Motif hints, which it
    // leaves out for a title alone; XWayland under sway keeps the decorations those hints
    // last named, so without them the title would not come back after "&No Title".
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if (noTitle)
        flags |= Qt::FramelessWindowHint;
    else
        flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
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

TForm1::TForm1(SettingsModel& settings, const Clock& clock, std::unique_ptr<TrayService> tray)
    : QWidget(nullptr, windowFlagsFor(false, false))
    , m_settings(settings)
    , m_tray(orDesktopTray(std::move(tray)), *this)
{
    setObjectName(QStringLiteral("Form1"));
    SetDialogOwner(this);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_components = CreateComponents(*this, clock);
    m_menu = new PopupMenu(this, m_settings);
    m_tray.setPopupMenu(m_menu->menu);
    bindSettings();
    setWindowIcon(NuboIcon(QStringLiteral("mainicon")));
    m_geometry.setInsideSize(QSize(ClockWidth + 32, 45));
    m_geometry.moveTo({DefaultWindowLeft, DefaultWindowTop});
}

TForm1::~TForm1() = default;

void TForm1::bindSettings()
{
    using Id = SettingId;
    BindReadoutColours(m_components, m_settings, *this);
    // The window's colour is also the background of its meters.
    connect(&m_settings, &SettingsModel::changed, this, [this](SettingKey key) {
        if (!(key == SettingKey(Id::Background)))
            return;
        const TColor colour = TColor(m_settings.integer(Id::Background));
        setWindowColor(colour);
        m_components.NeatoMeter1->setBackColor(colour);
        m_components.NeatoMeter2->setBackColor(colour);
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

void TForm1::setWindowColor(TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void TForm1::SettingsLoaded()
{
    const Components& c = m_components;
    c.LEDLabel4->setLitColor(c.LEDClock1->litColor());
    c.LEDLabel4->setUnlitColor(c.LEDClock1->unlitColor());
    c.LEDLabel4->setBackColor(c.LEDClock1->backColor());
    if (!m_settings.boolean(SettingId::Clock)) {
        m_menu->item("Timer4")->setEnabled(false);
        m_menu->item("CounterMenu")->setEnabled(false);
    }
}

void TForm1::setInsideWidth(int width)
{
    if (width == m_geometry.insideSize().width())
        return;
    m_geometry.setInsideSize({width, m_geometry.insideSize().height()});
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
    KeepWindowStates(this);
    if (wasVisible)
        show();
}

void TForm1::HideTaskbarButton()
{
    KeepWindowStates(this);
}

void TForm1::ArrangeDisplays()
{
    using Id = SettingId;
    const DisplayLayout layout = ::ArrangeDisplays(
        {m_settings.boolean(Id::Clock), m_settings.boolean(Id::BatteryStatus), m_settings.boolean(Id::CpuMeter)});
    const Components& c = m_components;
    c.LEDClock1->setGeometry(0, 0, ClockWidth, layout.clockHeight);
    c.LEDClock1->setVisible(layout.clockHeight > 0);
    c.LEDLabel1->setGeometry(0, layout.labelTop, ReadoutHalfWidth, layout.labelHeight);
    c.LEDLabel2->setGeometry(ReadoutHalfWidth, layout.labelTop, ReadoutHalfWidth, layout.labelHeight);
    c.LEDLabel3->setGeometry(0, layout.labelTop, ClockWidth, layout.labelHeight);
    c.NeatoMeter2->move(0, layout.cpuBarTop);
    m_geometry.setInsideSize({m_geometry.insideSize().width(), layout.insideHeight});
}

void TForm1::ToggleTitle()
{
    m_settings.set(SettingId::HideTitle, !m_settings.boolean(SettingId::HideTitle));
    ApplyTitleFromCheckMark();
    emit titleToggled();
}

void TForm1::ApplyTitleFromCheckMark()
{
    applyWindowFlags(m_settings.boolean(SettingId::HideTitle), staysOnTop());
    ArrangeDisplays();
    HideTaskbarButton();
}

void TForm1::ToggleMinimized()
{
    PopupMenu& menu = *m_menu;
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
    emit goingToTray();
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
    RunColourCommand(item, m_settings, [this](TColor initial) { return pickColor(initial); });
}

QPoint TForm1::menuCorner() const
{
    const QSize size = m_geometry.outerSize();
    const QPoint bottomRight = FromScreenPixels(m_geometry.position() + QPoint(size.width(), size.height()));
    return bottomRight - QPoint(MenuCornerInset, MenuCornerInset);
}

void TForm1::PopupMenuAtCorner()
{
    m_menu->menu->popup(menuCorner());
}

void TForm1::CloseMainWindow()
{
    close();
}

bool TForm1::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    return InputQueryDialog(caption, prompt, value, DialogOwner());
}

void TForm1::ShowInformation(const QString& text)
{
    QMessageBox::information(DialogOwner(), windowTitle(), text);
}

// --- Events -------------------------------------------------------------------

bool TForm1::event(QEvent* event)
{
    // A new native window (frame or stay-on-top changed) starts without the hints and
    // without a frame of the window manager's yet.
    if (event->type() == QEvent::WinIdChange) {
        KeepWindowStates(this);
        m_geometry.refresh();
    }
    return QWidget::event(event);
}

void TForm1::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorToQColor(m_color));
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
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
        m_menu->item("Exit")->trigger();
        return;
    }
    m_tray.FormClose();
    QWidget::closeEvent(event);
    if (event->isAccepted())
        QCoreApplication::quit();
}

void TForm1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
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
    // Where the window manager's minimise reaches the window as a change of its state
    // (not on X11: see IconifyWatcher).
    if (windowState().testFlag(Qt::WindowMinimized))
        windowManagerMinimised();
}

void TForm1::windowManagerMinimised()
{
    if (!m_settings.boolean(SettingId::Minimized))
        m_menu->item("MinimizeItem")->trigger();
}

void TForm1::ShowWindowOnRequest()
{
    if (m_settings.boolean(SettingId::Minimized)) {
        m_menu->item("MinimizeItem")->trigger();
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
        QWidget::keyPressEvent(event);
        return;
    }
    emit keyTyped(text.front());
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
    m_geometry.userMoveStarted();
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
