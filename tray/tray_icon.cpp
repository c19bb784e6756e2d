#include "tray/tray_icon.h"

#include "platform/x11/x11_window.h"
#include "tray/tray_service.h"

#include <QCursor>
#include <QMenu>
#include <QWidget>

TrayIcon::TrayIcon(std::unique_ptr<TrayService> service, QWidget& window)
    : m_service(std::move(service))
    // Asking for the window does not create it: made before the start sequence has set the
    // window flags, it would be made again for them.
    , m_notifier(*m_service, [&window] { return ExistingNativeWindow(&window); })
{
    connect(m_service.get(), &TrayService::pressed, this, &TrayIcon::openPopupMenuAtCursor);
    connect(m_service.get(), &TrayService::unavailable, this, [this] {
        m_notifier.trayUnavailable();
        startRetryIfWaiting();
    });
    m_retryTimer.setInterval(std::chrono::seconds(2));
    connect(&m_retryTimer, &QTimer::timeout, this, &TrayIcon::retryTray);
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::AddTrayIcon(int id, const QIcon& icon, const QString& tip)
{
    m_notifier.AddTrayIcon(id, icon, tip);
    startRetryIfWaiting();
}

void TrayIcon::SetTrayIcon(const QIcon& icon)
{
    m_notifier.SetTrayIcon(icon);
}

void TrayIcon::SetTrayTip(const QString& text)
{
    m_notifier.SetTrayTip(text);
}

void TrayIcon::setPopupMenu(QMenu* menu)
{
    m_popupMenu = menu;
}

QMenu* TrayIcon::popupMenu() const
{
    return m_popupMenu;
}

void TrayIcon::setTrayRetry(std::chrono::milliseconds interval, int attempts)
{
    m_retryTimer.setInterval(interval);
    m_retryAttempts = attempts;
}

void TrayIcon::FormClose()
{
    m_notifier.FormClose();
    m_retryTimer.stop();
}

void TrayIcon::openPopupMenuAtCursor()
{
    if (m_notifier.trayId() == 0 || !m_popupMenu)
        return;
    // A second press while the menu is open must not stack a second menu on it.
    if (m_popupMenu->isVisible())
        return;
    // The menu takes the pointer and keyboard grab itself, so it closes on a click
    // elsewhere even while the window is hidden in the tray.
    m_popupMenu->popup(QCursor::pos());
}

void TrayIcon::startRetryIfWaiting()
{
    m_retryTimer.stop();
    if (!m_notifier.waitingForTray())
        return;
    m_retriesLeft = m_retryAttempts;
    if (m_retriesLeft > 0)
        m_retryTimer.start();
}

void TrayIcon::retryTray()
{
    --m_retriesLeft;
    if (m_notifier.retryAdd() || !m_notifier.waitingForTray() || m_retriesLeft <= 0)
        m_retryTimer.stop();
}
