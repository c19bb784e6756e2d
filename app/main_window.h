#pragma once

#include "app/colour_commands.h"
#include "app/form_layout.h"
#include "app/window_commands.h"
#include "platform/x11/outer_geometry.h"
#include "tray/tray_icon.h"
#include "widgets/color.h"

#include <QPoint>
#include <QWidget>
#include <memory>
#include <optional>

class Clock;
class PopupMenu;
class SettingsModel;
class TrayService;

// `Form1`: the program's one window, a strip of LED read-outs and meters. It has no
// buttons: it is dragged from any point, its menu opens on a right click or the space
// bar, and a double click shows or hides its title. It never has a taskbar entry and
// can be minimised to the tray icon alone. It owns its components, its menu and its tray
// icon; the settings model holds the options, which its marks, colours and place show.
class TForm1 : public QWidget, public WindowCommands {
    Q_OBJECT
public:
    using Components = FormComponents;

    // `tray`: the notification area to use (null: the desktop's).
    TForm1(SettingsModel& settings, const Clock& clock, std::unique_ptr<TrayService> tray = nullptr);
    ~TForm1() override;

    // What the views show through, and what tests look at.
    const Components& components() const { return m_components; }
    PopupMenu& menu() { return *m_menu; }
    TrayIcon& tray() { return m_tray; }

    // "Colors - Background": the window's colour.
    TColor windowColor() const { return m_color; }
    // The size of the inside (the frame around it is the window manager's) that the layout
    // and the battery update asked for.
    QSize requestedInsideSize() const { return m_geometry.insideSize(); }
    // The inside width the battery update gives the window.
    void setInsideWidth(int width);
    // The outer top-left corner, frame included, where the window is now, in pixels of
    // the screen.
    QPoint outerPosition() const { return m_geometry.position(); }

    // The steps of every load that are the window's: the stopwatch's read-out takes the
    // clock's colours, and with the clock off the stopwatch and countdown items are disabled.
    void SettingsLoaded();
    // "Stay On &Top" from its check mark: the start-up step.
    void ApplyStayOnTopFromCheckMark();
    // The "&No Title" mark applied to the border, with the layout and the taskbar hint:
    // ToggleTitle without its inversion of the mark and its battery update.
    void ApplyTitleFromCheckMark();
    // The handler of both the show and the paint of the window: re-applies the
    // "&Minimize" check mark.
    void FormPaint();
    // A second start from the program folder asked for the window: brings it up, out of
    // the tray if it was minimised there.
    void ShowWindowOnRequest();

    // WindowCommands.
    void HideTaskbarButton() override;
    void ToggleTitle() override;
    void ToggleMinimized() override;
    void ArrangeDisplays() override;
    void StayOnTopCommand() override;
    void ColorCommand(ColorItem item) override;
    void PopupMenuAtCorner() override;
    void CloseMainWindow() override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    void ShowInformation(const QString& text) override;

    // The colour dialog, replaceable for tests.
    void setColorPicker(ColourPicker picker) { m_colorPicker = std::move(picker); }

signals:
    // A key typed into the window, one character.
    void keyTyped(QChar key);
    // ToggleTitle has applied the border: the battery update that ends it follows.
    void titleToggled();
    // "&Minimize" takes the window to the tray: the stopwatch and countdown stop.
    void goingToTray();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The colours of the read-outs and the window and the place of the window follow their
    // settings; the place also reports where the window went.
    void bindSettings();
    void setWindowColor(TColor color);
    // Window flags for a border or none and for staying on top or not; changing them
    // recreates the native window, so the position, size and hints are put back.
    void applyWindowFlags(bool noTitle, bool stayOnTop);
    bool titleShown() const { return !windowFlags().testFlag(Qt::FramelessWindowHint); }
    bool staysOnTop() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }
    QPoint menuCorner() const;
    // The window manager's minimise (its button or command) is "&Minimize": to the tray.
    void windowManagerMinimised();
    std::optional<TColor> pickColor(TColor initial);

    SettingsModel& m_settings;
    Components m_components;
    PopupMenu* m_menu = nullptr;  // `PopupMenu1`
    TrayIcon m_tray;
    TColor m_color = clBtnFace;
    OuterGeometry m_geometry {this};
    IconifyWatcher m_iconifyWatcher {this, [this] { windowManagerMinimised(); }};
    bool m_placingFromSettings = false;  // "Left" and "Top" move the window: no report back
    bool m_inFormPaint = false;
    std::optional<QPoint> m_pressPoint;     // left button down, in global coordinates
    std::optional<QPoint> m_manualDrag;     // offset of the cursor from the window origin
    ColourPicker m_colorPicker;
};
