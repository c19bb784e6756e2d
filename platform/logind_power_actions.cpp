/*
 * Asks logind over the system bus to suspend, power off or hibernate, and turns the answer into a
 * result and, on failure, a line for the report. The public methods all go through request, which
 * gets its connection from openBus, opened at first use and then kept. resultOf sorts the reply
 * and DescribePowerRequest words it. A non-interactive request blocks until the answer or the
 * timeout; an interactive one returns at once and reports a failure later from the event loop.
 */
#include "platform/logind_power_actions.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <cstdio>

namespace {

// These are D-Bus member names and must match logind's spelling exactly; the wording for people is
// in verbOf and nounOf.
QString methodOf(PowerAction action)
{
    switch (action) {
    case PowerAction::Suspend:
        return QStringLiteral("Suspend");
    case PowerAction::PowerOff:
        return QStringLiteral("PowerOff");
    case PowerAction::Hibernate:
        return QStringLiteral("Hibernate");
    }
    return {};
}

QString verbOf(PowerAction action)
{
    switch (action) {
    case PowerAction::Suspend:
        return QStringLiteral("suspend");
    case PowerAction::PowerOff:
        return QStringLiteral("power off");
    case PowerAction::Hibernate:
        return QStringLiteral("hibernate");
    }
    return {};
}

// What "may still happen" when logind did not answer.
QString nounOf(PowerAction action)
{
    switch (action) {
    case PowerAction::Suspend:
        return QStringLiteral("suspend");
    case PowerAction::PowerOff:
        return QStringLiteral("power-off");
    case PowerAction::Hibernate:
        return QStringLiteral("hibernation");
    }
    return {};
}

PowerRequestResult resultOf(const QDBusMessage& reply)
{
    // Any reply that is not an error gives the default result, which the callers compare with
    // Sent.
    if (reply.type() != QDBusMessage::ErrorMessage)
        return {};
    const QDBusError error(reply);
    switch (error.type()) {
    // A timeout does not show that the request failed: logind may have received it and still act
    // on it, so it is kept apart from Refused.
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
        return {PowerRequestOutcome::NoAnswer, {}};
    case QDBusError::ServiceUnknown:
        return {PowerRequestOutcome::NoLogind, {}};
    case QDBusError::Disconnected:
        return {PowerRequestOutcome::NoBus, {}};
    // Other errors, such as a denied permission, count as Refused, and only here is the bus's own
    // message kept as the detail.
    default:
        return {PowerRequestOutcome::Refused, error.message()};
    }
}

} // namespace

QString DescribePowerRequest(PowerAction action, const PowerRequestResult& result)
{
    const QString verb = verbOf(action);
    switch (result.outcome) {
    case PowerRequestOutcome::Sent:
        return {};
    case PowerRequestOutcome::Refused:
        return QStringLiteral("nubo: logind refused to %1: %2").arg(verb, result.detail);
    case PowerRequestOutcome::NoAnswer:
        // Whole-number division: a timeout of 1500 ms would read as 1 s.
        return QStringLiteral("nubo: no answer from logind within %1 s; the %2 may still happen")
            .arg(LogindPowerActions::CallTimeoutMs / 1000)
            .arg(nounOf(action));
    case PowerRequestOutcome::NoLogind:
        return QStringLiteral("nubo: cannot %1: logind is not on the system bus").arg(verb);
    case PowerRequestOutcome::NoBus:
        return QStringLiteral("nubo: cannot %1: no system bus").arg(verb);
    case PowerRequestOutcome::BusNoAnswer:
        return QStringLiteral("nubo: cannot %1: no answer from the system bus within %2 s")
            .arg(verb)
            .arg(LogindPowerActions::BusAnswerTimeoutMs / 1000);
    }
    return {};
}

void LogindPowerActions::WriteToStandardError(const QString& line)
{
    std::fprintf(stderr, "%s\n", qPrintable(line));
}

// Only the address is stored; nothing is opened until the first request.
LogindPowerActions::LogindPowerActions(QString busAddress, Report report)
    : m_busAddress(std::move(busAddress)), m_report(std::move(report))
{
}

LogindPowerActions::LogindPowerActions(QDBusConnection bus, Report report)
    : m_bus(std::move(bus)), m_report(std::move(report))
{
}

void LogindPowerActions::suspend(bool interactive)
{
    request(PowerAction::Suspend, interactive);
}

void LogindPowerActions::powerOff(bool interactive)
{
    request(PowerAction::PowerOff, interactive);
}

void LogindPowerActions::hibernate(bool interactive)
{
    request(PowerAction::Hibernate, interactive);
}

// Fills in failure only when it returns nothing. A failed opening is not remembered, so the next
// request tries again.
std::optional<QDBusConnection> LogindPowerActions::openBus(PowerRequestResult& failure)
{
    if (!m_bus) {
        const OpenedBus opened = OpenBus(m_busAddress, BusAnswerTimeoutMs);
        if (!opened.connection) {
            failure.outcome = opened.answer == BusAnswer::NoAnswer ? PowerRequestOutcome::BusNoAnswer
                                                                   : PowerRequestOutcome::NoBus;
            return std::nullopt;
        }
        m_bus = opened.connection;
    }
    // Checked on each request, because a connection that was handed in or kept from earlier may
    // have been lost since.
    if (!m_bus->isConnected()) {
        failure.outcome = PowerRequestOutcome::NoBus;
        return std::nullopt;
    }
    return m_bus;
}

PowerRequestResult LogindPowerActions::request(PowerAction action, bool interactive)
{
    PowerRequestResult result;
    const auto bus = openBus(result);
    if (!bus) {
        m_report(DescribePowerRequest(action, result));
        return result;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                       QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       methodOf(action));
    // The argument tells logind whether it may ask the user for authorisation.
    call << interactive;
    // An authorisation prompt can stay open for a while, so the calling thread does not wait for
    // it. The caller gets the result as it stands before any answer; a later failure reaches only
    // the report.
    if (interactive) {
        auto* watcher = new QDBusPendingCallWatcher(bus->asyncCall(call, CallTimeoutMs));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [report = m_report, action](QDBusPendingCallWatcher* finished) {
                             finished->deleteLater();
                             const PowerRequestResult late = resultOf(finished->reply());
                             if (late.outcome != PowerRequestOutcome::Sent)
                                 report(DescribePowerRequest(action, late));
                         });
        return result;
    }
    // Block waits without running the event loop, so the calling thread stands still for up to
    // CallTimeoutMs.
    result = resultOf(bus->call(call, QDBus::Block, CallTimeoutMs));
    if (result.outcome != PowerRequestOutcome::Sent)
        m_report(DescribePowerRequest(action, result));
    return result;
}
