#include "tray/system_tray_service.h"

#include <QApplication>
#include <QStyle>
#include <QTimer>

SystemTrayService::SystemTrayService(QObject* parent)
    : TrayService(parent)
{
}

SystemTrayService::~SystemTrayService() = default;

QSystemTrayIcon& SystemTrayService::trayIcon()
{
    if (!m_icon) {
        m_icon = std::make_unique<QSystemTrayIcon>();
        // No context menu is handed to QSystemTrayIcon: the window opens its own menu for
        // both buttons. A host that draws an exported menu for the right button would
        // otherwise show a second copy of it, and the left button would open nothing.
        connect(m_icon.get(), &QSystemTrayIcon::activated, this, &SystemTrayService::onActivated);
    }
    return *m_icon;
}

bool SystemTrayService::add(const QIcon& icon, const QString& tip)
{
    if (!m_icon) {
        m_pendingIcon = iconOrDefault(icon);
        m_pendingTip = tip;
        if (!m_showPending)
            QTimer::singleShot(0, this, &SystemTrayService::showIfStillWanted);
        m_showPending = true;
        return true;
    }
    m_icon->setIcon(iconOrDefault(icon));
    m_icon->setToolTip(tip);
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    m_icon->show();
    return true;
}

void SystemTrayService::showIfStillWanted()
{
    if (m_icon)
        return;  // made by an earlier turn
    QSystemTrayIcon& icon = trayIcon();
    icon.setIcon(m_pendingIcon);
    icon.setToolTip(m_pendingTip);
    m_pendingIcon = QIcon();
    m_pendingTip.clear();
    if (!m_showPending)
        return;
    m_showPending = false;
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        emit unavailable();
        return;
    }
    icon.show();
}

bool SystemTrayService::modify(const std::optional<QIcon>& icon, const std::optional<QString>& tip)
{
    if (!m_icon) {
        if (icon)
            m_pendingIcon = iconOrDefault(*icon);
        if (tip)
            m_pendingTip = *tip;
        return m_showPending;
    }
    if (icon)
        m_icon->setIcon(iconOrDefault(*icon));
    if (tip)
        m_icon->setToolTip(*tip);
    return m_icon->isVisible();
}

bool SystemTrayService::remove()
{
    const bool wasShown = m_showPending || (m_icon && m_icon->isVisible());
    m_showPending = false;
    if (m_icon)
        m_icon->hide();
    return wasShown;
}

void SystemTrayService::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    // Trigger is the left press (or a host's Activate), Context the right press (or a
    // host's ContextMenu call); double clicks and the middle button mean nothing here.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context)
        emit pressed();
}

QIcon SystemTrayService::iconOrDefault(const QIcon& icon)
{
    if (!icon.isNull())
        return icon;
    if (!QApplication::windowIcon().isNull())
        return QApplication::windowIcon();
    return QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
}
