#pragma once

#include "tray/tray_service.h"

#include <QSystemTrayIcon>

// The desktop's notification area through QSystemTrayIcon: a StatusNotifierItem where the
// session bus has a watcher with a host, an XEmbed icon in the X11 system tray otherwise.
// An added icon is put in the area on the next turn of the event loop: docking takes round
// trips to the display server and the tray host, and at start they would hold up the main
// window's first appearance. Until then it counts as shown.
class SystemTrayService : public TrayService {
    Q_OBJECT
public:
    explicit SystemTrayService(QObject* parent = nullptr);

    bool add(const QIcon& icon, const QString& tip) override;
    bool modify(const std::optional<QIcon>& icon, const std::optional<QString>& tip) override;
    bool remove() override;

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    static QIcon iconOrDefault(const QIcon& icon);

    void showIfStillWanted();

    QSystemTrayIcon m_icon;
    bool m_showPending = false;
};
