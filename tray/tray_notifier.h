#pragma once

#include <QIcon>
#include <QString>
#include <QtGlobal>
#include <functional>

class TrayService;

enum class TrayAction { Add, Modify, Delete };

// What a request carries. An add always carries all three.
enum TrayFlag : unsigned {
    TrayMessageFlag = 1,  // button presses are reported to the window
    TrayIconFlag = 2,
    TrayTipFlag = 4,
    TrayAllFlags = TrayMessageFlag | TrayIconFlag | TrayTipFlag,
};

// The rules of the window's one tray icon: which request goes to the notification area
// when, kept apart from any widget so that they can be checked against a recording service.
//
// The icon belongs to the native window it was registered under. When that window has
// been recreated (a change of frame or of stay-on-top does that), the next request that
// changes something takes the stale entry out and adds a complete one.
class TrayNotifier {
public:
    // The notification area keeps 63 characters of a tip.
    static constexpr int MaxTipLength = 63;

    // `windowHandle` returns the window's current native handle, or 0 while it has none.
    TrayNotifier(TrayService& service, std::function<quintptr()> windowHandle);

    // Makes the icon present with identifier `id`; an id of 0 means no icon at all.
    void AddTrayIcon(int id, const QIcon& icon, const QString& tip);
    // Icons are compared by identity (QIcon::cacheKey): callers pass shared icons.
    void SetTrayIcon(const QIcon& icon);
    // Exact, case-sensitive comparison with the tip shown.
    void SetTrayTip(const QString& text);
    // The window is closing: the icon goes and no later change brings it back,
    // short of another AddTrayIcon.
    void FormClose();

    // Sends one request; returns whether the notification area took it.
    bool NotifyTray(TrayAction action, unsigned flags);

    // The service found no notification area after all for the add it took (see
    // TrayService::unavailable).
    void trayUnavailable() { m_shown = false; }

    // True when the icon should be showing but the last add found no notification area.
    bool waitingForTray() const { return TrayAdded && !m_closed && !m_shown; }
    // Tries the complete add again; returns whether the icon is now shown.
    bool retryAdd();

    // The tip as it is handed to the notification area: at most MaxTipLength characters,
    // never ending in half of a surrogate pair.
    static QString cutTip(const QString& tip);

    const QIcon& trayIcon() const { return TrayIcon; }
    const QString& trayTip() const { return TrayTip; }
    int trayId() const { return TrayID; }
    bool trayAdded() const { return TrayAdded; }
    quintptr trayWnd() const { return TrayWnd; }
    bool trayShown() const { return m_shown; }

private:
    TrayService& m_service;
    std::function<quintptr()> m_windowHandle;

    QIcon TrayIcon;       // the icon shown; null = none given (the service's default is shown)
    QString TrayTip;      // the tip shown, uncut
    int TrayID = 0;       // 0 = no icon: every request is dropped
    bool TrayAdded = false;
    quintptr TrayWnd = 0; // native window the icon was last registered under; 0 = none yet

    bool m_shown = false;  // the notification area holds our entry
    bool m_closed = false; // FormClose ran since the last AddTrayIcon
};
