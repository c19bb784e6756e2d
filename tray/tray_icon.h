#pragma once

#include "tray/tray_notifier.h"
#include "tray/tray_service.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <memory>

class QMenu;
class QWidget;

// The main window's one icon in the notification area. Both a left and a right press on
// the icon open the window's pop-up menu at the mouse position; the window's close takes
// the icon away (FormClose).
class TrayIcon : public QObject {
    Q_OBJECT
public:
    // `window` owns the icon and must outlive it; `service` is the notification area (the
    // desktop's, or a recording one in tests).
    TrayIcon(std::unique_ptr<TrayService> service, QWidget& window);
    ~TrayIcon() override;

    void AddTrayIcon(int id, const QIcon& icon, const QString& tip);
    void SetTrayIcon(const QIcon& icon);
    void SetTrayTip(const QString& text);
    // The window closes: the icon goes, and no retry brings it back.
    void FormClose();

    void setPopupMenu(QMenu* menu);
    QMenu* popupMenu() const;

    const QIcon& trayIcon() const { return m_notifier.trayIcon(); }
    const QString& trayTip() const { return m_notifier.trayTip(); }
    int trayId() const { return m_notifier.trayId(); }
    bool trayAdded() const { return m_notifier.trayAdded(); }
    quintptr trayWnd() const { return m_notifier.trayWnd(); }
    // The notification area currently holds the icon.
    bool trayShown() const { return m_notifier.trayShown(); }

    // While the desktop has no notification area (a session still starting), the add is
    // tried again every `interval`, at most `attempts` times. Default: 2 s, for 2 minutes.
    void setTrayRetry(std::chrono::milliseconds interval, int attempts);
    // Another add is due: the icon waits for a notification area and attempts are left.
    bool retryingTray() const { return m_retryTimer.isActive(); }

private:
    void openPopupMenuAtCursor();
    void startRetryIfWaiting();
    void retryTray();

    std::unique_ptr<TrayService> m_service;
    TrayNotifier m_notifier;
    QPointer<QMenu> m_popupMenu;
    QTimer m_retryTimer;
    int m_retryAttempts = 60;
    int m_retriesLeft = 0;
};
