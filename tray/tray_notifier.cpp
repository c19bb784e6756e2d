#include "tray/tray_notifier.h"

#include "tray/tray_service.h"

#include <optional>
#include <utility>

TrayNotifier::TrayNotifier(TrayService& service, std::function<quintptr()> windowHandle)
    : m_service(service)
    , m_windowHandle(std::move(windowHandle))
{
}

void TrayNotifier::AddTrayIcon(int id, const QIcon& icon, const QString& tip)
{
    TrayID = id;
    TrayIcon = icon;
    TrayTip = tip;
    TrayAdded = true;
    m_closed = false;
    NotifyTray(TrayAction::Add, TrayAllFlags);
}

void TrayNotifier::SetTrayIcon(const QIcon& icon)
{
    if (!TrayAdded || icon.cacheKey() == TrayIcon.cacheKey())
        return;
    TrayIcon = icon;
    NotifyTray(TrayAction::Modify, TrayIconFlag);
}

void TrayNotifier::SetTrayTip(const QString& text)
{
    if (!TrayAdded || text == TrayTip)
        return;
    TrayTip = text;
    NotifyTray(TrayAction::Modify, TrayTipFlag);
}

void TrayNotifier::FormClose()
{
    NotifyTray(TrayAction::Delete, 0);
    m_closed = true;
}

bool TrayNotifier::retryAdd()
{
    if (!waitingForTray())
        return m_shown;
    return NotifyTray(TrayAction::Add, TrayAllFlags);
}

QString TrayNotifier::cutTip(const QString& tip)
{
    if (tip.size() <= MaxTipLength)
        return tip;
    int length = MaxTipLength;
    if (tip.at(length - 1).isHighSurrogate())
        --length;
    return tip.left(length);
}

bool TrayNotifier::NotifyTray(TrayAction action, unsigned flags)
{
    if (TrayID == 0)
        return false;
    // A closed window keeps its icon away; only a new AddTrayIcon brings it back.
    if (m_closed && action != TrayAction::Add)
        return false;

    const quintptr handle = m_windowHandle();
    if (handle != TrayWnd && TrayWnd > 0) {
        // The entry belongs to a native window that no longer exists.
        if (m_shown)
            m_service.remove();
        m_shown = false;
        // Removing the stale entry is all a delete has to do; anything else becomes a
        // complete add under the new window.
        if (action == TrayAction::Delete) {
            TrayWnd = handle;
            return true;
        }
        action = TrayAction::Add;
    }
    TrayWnd = handle;

    // A change while the notification area holds no entry (it was missing when the icon
    // was added) can only be shown by adding the whole entry.
    if (action == TrayAction::Modify && !m_shown)
        action = TrayAction::Add;
    if (action == TrayAction::Add)
        flags |= TrayAllFlags;

    switch (action) {
    case TrayAction::Add:
        if (m_shown)
            m_service.remove();
        m_shown = m_service.add(TrayIcon, cutTip(TrayTip));
        return m_shown;
    case TrayAction::Modify: {
        const auto icon = (flags & TrayIconFlag) ? std::optional<QIcon>(TrayIcon) : std::nullopt;
        const auto tip = (flags & TrayTipFlag) ? std::optional<QString>(cutTip(TrayTip)) : std::nullopt;
        return m_service.modify(icon, tip);
    }
    case TrayAction::Delete: {
        const bool wasShown = m_shown;
        m_shown = false;
        return wasShown && m_service.remove();
    }
    }
    return false;
}
