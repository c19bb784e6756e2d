#pragma once

#include "tray/tray_service.h"

#include <QHash>
#include <QStringList>

// A notification area that writes down every request it gets, one line each:
//   add ICON "TIP"   modify icon=ICON   modify tip="TIP"   remove
// Icons are written by the names the test gave them (by identity), "none" for a null icon.
// While the area is unavailable, adds are refused and marked " (refused)". An add the
// area takes before it can tell is marked " (unknown)" and counts as shown until the
// test calls answerUnavailable().
class FakeTrayService final : public TrayService {
public:
    void nameIcon(const QIcon& icon, const QString& name) { m_names.insert(icon.cacheKey(), name); }
    void setAvailable(bool available) { m_available = available; }
    // The next add is taken before the area can tell whether it is there.
    void answerNextAddLater() { m_answerLater = true; }
    // The add taken before found no area after all.
    void answerUnavailable()
    {
        m_shown = false;
        emit unavailable();
    }

    bool add(const QIcon& icon, const QString& tip) override
    {
        if (m_answerLater) {
            m_answerLater = false;
            requests << QStringLiteral("add %1 \"%2\" (unknown)").arg(nameOf(icon), tip);
            m_shown = true;
            return true;
        }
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
    bool m_answerLater = false;
    bool m_shown = false;
};
