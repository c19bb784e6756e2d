#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a logout, `systemctl --user stop`, Ctrl+C, a closed
// terminal) as an ordinary event of the GUI thread: the handler only writes the signal
// number into a pipe, and `received` is emitted from the event loop, where saving the
// settings is safe. One instance per program.
class ExitSignals : public QObject {
    Q_OBJECT
public:
    explicit ExitSignals(QObject* parent = nullptr);
    ~ExitSignals() override;

signals:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
};
