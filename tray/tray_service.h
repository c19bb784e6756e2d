#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <optional>

// One icon with a tip in the desktop's notification area, owned by one window.
class TrayService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TrayService() override;

    // Shows the icon with its tip. A null icon stands for the service's default icon.
    // Returns false when the desktop has no notification area (yet); nothing is shown then.
    // A service that cannot tell at once returns true and, when it finds no area after
    // all, says so by `unavailable`.
    virtual bool add(const QIcon& icon, const QString& tip) = 0;
    // Replaces whichever of icon and tip is given. Returns false when no icon is shown.
    virtual bool modify(const std::optional<QIcon>& icon, const std::optional<QString>& tip) = 0;
    // Takes the icon out of the notification area. Returns false when none was shown.
    virtual bool remove() = 0;

signals:
    // A left or right button press on the icon; releases, double clicks and the
    // middle button are not reported.
    void pressed();
    // The last add, taken before the service could tell, found no notification area:
    // the icon is not shown.
    void unavailable();
};
