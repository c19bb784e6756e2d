#pragma once

#include "tray/tray_service.h"

#include <QSystemTrayIcon>

#include <memory>

// The desktop's notification area through QSystemTrayIcon: a StatusNotifierItem where the
// session bus has a watcher with a host, an XEmbed icon in the X11 system tray otherwise.
//
// The first add only takes the icon and the tip: asking whether there is a notification
// area takes round trips to the session bus and its watcher, docking takes more to the
// display server and the tray host, and before the main window's first appearance they
// would hold it up. On the next turn of the event loop the icon is made, asked about and
// shown; until then it counts as shown, and an area found missing then is reported by
// `unavailable`. Later adds ask at once.
class SystemTrayService : public TrayService {
    Q_OBJECT
public:
    explicit SystemTrayService(QObject* parent = nullptr);
    ~SystemTrayService() override;

    bool add(const QIcon& icon, const QString& tip) override;
    bool modify(const std::optional<QIcon>& icon, const std::optional<QString>& tip) override;
    bool remove() override;

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    static QIcon iconOrDefault(const QIcon& icon);

    // The icon, made at its first use: making it asks the session bus for a watcher.
    QSystemTrayIcon& trayIcon();
    void showIfStillWanted();

    std::unique_ptr<QSystemTrayIcon> m_icon;
    QIcon m_pendingIcon;
    QString m_pendingTip;
    bool m_showPending = false;
};
