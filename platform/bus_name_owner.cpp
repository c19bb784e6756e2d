/*
 * Tracks a bus name's owner from two asynchronous sources, a change watcher and a GetNameOwner
 * query. Both feed setOwner(), which signals only when the owner differs. Once a change notice has
 * arrived it outranks the query, whose answer may describe an older state; a query that merely
 * timed out is repeated.
 */
#include "platform/bus_name_owner.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace {
constexpr int CallTimeoutMs = 5000;
}

BusNameOwner::BusNameOwner(QDBusConnection bus, QString name, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_name(std::move(name))
{
    // Set up before the question is asked, so that a change in between is not missed.
    auto* watcher = new QDBusServiceWatcher(m_name, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                m_changeSeen = true;
                setOwner(newOwner);
            });
    askOwner();
}

void BusNameOwner::askOwner()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    call << m_name;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, CallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &BusNameOwner::takeAnswer);
}

void BusNameOwner::takeAnswer(QDBusPendingCallWatcher* call)
{
    call->deleteLater();
    // If the owner leaves while the answer is under way, a late reply would bring it back.
    // Returning here also ends the retries.
    if (m_changeSeen)
        return;
    const QDBusPendingReply<QString> reply = *call;
    if (!reply.isError()) {
        setOwner(reply.value());
        return;
    }
    // A daemon that did not answer in time may answer the next question.
    if (IsNoAnswer(reply.error()))
        askOwner();
    else
        setOwner(QString());  // the name has no owner
}

void BusNameOwner::setOwner(const QString& owner)
{
    // Set before the comparison: for an unowned name the owner stays empty and no signal follows,
    // yet known() must become true.
    m_known = true;
    if (owner == m_owner)
        return;
    m_owner = owner;
    emit ownerChanged();
}

bool IsNoAnswer(const QDBusError& error)
{
    return error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout
           || error.type() == QDBusError::TimedOut;
}
