#pragma once

#include "tray/tray_service.h"

#include <QHash>
#include <QStringList>

// A notification area that writes down every request it gets, one line each:
//   add ICON "TIP"   modify icon=ICON   modify tip="TIP"   remove
// Icons are written by the names the test gave them (by identity), "none" for a null icon.
// While the area is unavailable, adds are refused and marked " (refused)".
class FakeTrayService final : public TrayService {
public:
    void nameIcon(const QIcon& icon, const QString& name) { m_names.insert(icon.cacheKey(), name); }
    void setAvailable(bool available) { m_available = available; }

    bool add(const QIcon& icon, const QString& tip) override
    {
        if (!m_available) {
            requests << QStringLiteral("add %1 \"%2\" (refused)").arg(nameOf(icon), tip);
            return false;
        }
        requests << QStringLiteral("add %1 \"%2\"").arg(nameOf(icon), tip);
        m_shown = true;
        return true;
    }

    bool modify(const std::optional<QIcon>& icon, const std::optional<QString>& tip) override
    {
        QString line = QStringLiteral("modify");
        if (icon)
            line += QStringLiteral(" icon=%1").arg(nameOf(*icon));
        if (tip)
            line += QStringLiteral(" tip=\"%1\"").arg(*tip);
        requests << line;
        return m_shown;
    }

    bool remove() override
    {
        requests << QStringLiteral("remove");
        const bool wasShown = m_shown;
        m_shown = false;
        return wasShown;
    }

    bool shown() const { return m_shown; }
    void press() { emit pressed(); }

    QStringList requests;

private:
    QString nameOf(const QIcon& icon) const
    {
        if (icon.isNull())
            return QStringLiteral("none");
        return m_names.value(icon.cacheKey(), QStringLiteral("unnamed"));
    }

    QHash<qint64, QString> m_names;
    bool m_available = true;
    bool m_shown = false;
};
