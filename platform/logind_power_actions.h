#pragma once

#include "platform/power_actions.h"
#include "platform/system_bus.h"

#include <QDBusConnection>
#include <QString>
#include <functional>
#include <optional>

// What became of one request to logind.
enum class PowerRequestOutcome {
    Sent,           // logind took the request
    Refused,        // logind answered with an error (not allowed, not supported, ...)
    NoAnswer,       // logind did not answer in time; the request may still be carried out
    NoLogind,       // nothing owns logind's name on the bus
    NoBus,          // there is no system bus to ask on
    BusNoAnswer,    // the system bus daemon did not answer in time
};

struct PowerRequestResult {
    PowerRequestOutcome outcome = PowerRequestOutcome::Sent;
    QString detail;  // logind's error text for Refused

    bool operator==(const PowerRequestResult&) const = default;
};

enum class PowerAction { Suspend, PowerOff, Hibernate };

// The line that tells the user what happened to a request, as written to standard error;
// empty when the request was sent.
QString DescribePowerRequest(PowerAction action, const PowerRequestResult& result);

// Suspend, power off and hibernate through systemd-logind (or elogind) on the system bus. Nothing
// waits without bound: the bus is opened only once its daemon answered a probe within
// BusAnswerTimeoutMs, and logind is given CallTimeoutMs to answer. A request with
// interactive set (from the menu, where an authentication agent may ask the user for as
// long as the user takes) is sent without waiting for the answer; its outcome is
// reported when it comes. Every outcome but Sent is reported as one line.
class LogindPowerActions final : public PowerActions {
public:
    static constexpr int BusAnswerTimeoutMs = 1000;
    static constexpr int CallTimeoutMs = 5000;

    using Report = std::function<void(const QString& line)>;
    static void WriteToStandardError(const QString& line);

    // The bus at busAddress is opened at the first request, so that making the object
    // never waits on the bus.
    explicit LogindPowerActions(QString busAddress = SystemBusAddress(), Report report = WriteToStandardError);
    // A bus the caller has opened.
    explicit LogindPowerActions(QDBusConnection bus, Report report = WriteToStandardError);

    void suspend(bool interactive) override;
    void powerOff(bool interactive) override;
    void hibernate(bool interactive) override;

    // One request; for an interactive one, Sent means it is on its way.
    PowerRequestResult request(PowerAction action, bool interactive);

private:
    std::optional<QDBusConnection> openBus(PowerRequestResult& failure);

    QString m_busAddress;
    std::optional<QDBusConnection> m_bus;
    Report m_report;
};
