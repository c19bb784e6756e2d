#include "app/tray_icon_form.h"

#include "app/system_tray_service.h"
#include "app/tray_service.h"
#include "app/x11_window.h"

#include <QCloseEvent>
#include <QCursor>
#include <QMenu>

TTrayIconForm::TTrayIconForm(QWidget* parent, Qt::WindowFlags flags)
    : TTrayIconForm(std::make_unique<SystemTrayService>(), parent, flags)
{
}

TTrayIconForm::TTrayIconForm(std::unique_ptr<TrayService> service, QWidget* parent,
                             Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_service(std::move(service))
    // Asking for the window does not create it: made before the start sequence has set the
    // window flags, it would be made again for them.
    , m_notifier(*m_service, [this] { return ExistingNativeWindow(this); })
{
    connect(m_service.get(), &TrayService::pressed, this, &TTrayIconForm::openPopupMenuAtCursor);
    connect(m_service.get(), &TrayService::unavailable, this, [this] {
        m_notifier.trayUnavailable();
        startRetryIfWaiting();
    });
    m_retryTimer.setInterval(std::chrono::seconds(2));
    connect(&m_retryTimer, &QTimer::timeout, this, &TTrayIconForm::retryTray);
}

TTrayIconForm::~TTrayIconForm() = default;

void TTrayIconForm::AddTrayIcon(int id, const QIcon& icon, const QString& tip)
{
    m_notifier.AddTrayIcon(id, icon, tip);
    startRetryIfWaiting();
}

void TTrayIconForm::SetTrayIcon(const QIcon& icon)
{
    m_notifier.SetTrayIcon(icon);
}

void TTrayIconForm::SetTrayTip(const QString& text)
{
    m_notifier.SetTrayTip(text);
}

void TTrayIconForm::setPopupMenu(QMenu* menu)
{
    m_popupMenu = menu;
}

QMenu* TTrayIconForm::popupMenu() const
{
    return m_popupMenu;
}

void TTrayIconForm::setTrayRetry(std::chrono::milliseconds interval, int attempts)
{
    m_retryTimer.setInterval(interval);
    m_retryAttempts = attempts;
}

void TTrayIconForm::closeEvent(QCloseEvent* event)
{
    m_notifier.FormClose();
    m_retryTimer.stop();
    QWidget::closeEvent(event);
}

void TTrayIconForm::openPopupMenuAtCursor()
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

void TTrayIconForm::startRetryIfWaiting()
{
    m_retryTimer.stop();
    if (!m_notifier.waitingForTray())
        return;
    m_retriesLeft = m_retryAttempts;
    if (m_retriesLeft > 0)
        m_retryTimer.start();
}

void TTrayIconForm::retryTray()
{
    --m_retriesLeft;
    if (m_notifier.retryAdd() || !m_notifier.waitingForTray() || m_retriesLeft <= 0)
        m_retryTimer.stop();
}
