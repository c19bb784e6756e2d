#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusError;
class QDBusPendingCallWatcher;

// Whether a call failed because the other side did not answer in time (it may still).
bool IsNoAnswer(const QDBusError& error);

// Which connection owns a well-known name on a bus, followed without waiting on the bus:
// one asynchronous GetNameOwner at start, then the daemon's NameOwnerChanged signals.
//
// A signal subscribed to with a well-known sender name makes Qt ask the daemon for the
// name's owner with a blocking call, in the thread that serves every connection; a
// stopped daemon holds the subscriber 25 s. Subscribers therefore listen without a
// sender and compare the sender of each signal with owner().
class BusNameOwner final : public QObject {
    Q_OBJECT
public:
    BusNameOwner(QDBusConnection bus, QString name, QObject* parent = nullptr);

    // The owner's unique name; empty while the name has no owner or the daemon has not
    // answered yet.
    QString owner() const { return m_owner; }

    // Whether the daemon has told who owns the name, or that nobody does.
    bool known() const { return m_known; }

signals:
    void ownerChanged();

private:
    void askOwner();
    void takeAnswer(QDBusPendingCallWatcher* call);
    void setOwner(const QString& owner);

    QDBusConnection m_bus;
    QString m_name;
    QString m_owner;
    bool m_changeSeen = false;  // a NameOwnerChanged is newer than any answer still on its way
    bool m_known = false;
};
