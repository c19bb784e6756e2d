#include "tray/system_tray_service.h"

#include <QApplication>
#include <QStyle>
#include <QTimer>

SystemTrayService::SystemTrayService(QObject* parent)
    : TrayService(parent)
{
    // No context menu is handed to QSystemTrayIcon: the window opens its own menu for
    // both buttons. A host that draws an exported menu for the right button would
    // otherwise show a second copy of it, and the left button would open nothing.
    connect(&m_icon, &QSystemTrayIcon::activated, this, &SystemTrayService::onActivated);
}

bool SystemTrayService::add(const QIcon& icon, const QString& tip)
{
    m_icon.setIcon(iconOrDefault(icon));
    m_icon.setToolTip(tip);
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    m_showPending = true;
    QTimer::singleShot(0, this, &SystemTrayService::showIfStillWanted);
    return true;
}

void SystemTrayService::showIfStillWanted()
{
    if (!m_showPending)
        return;
    m_showPending = false;
    m_icon.show();
}

bool SystemTrayService::modify(const std::optional<QIcon>& icon, const std::optional<QString>& tip)
{
    if (icon)
        m_icon.setIcon(iconOrDefault(*icon));
    if (tip)
        m_icon.setToolTip(*tip);
    return m_showPending || m_icon.isVisible();
}

bool SystemTrayService::remove()
{
    const bool wasShown = m_showPending || m_icon.isVisible();
    m_showPending = false;
    m_icon.hide();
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
