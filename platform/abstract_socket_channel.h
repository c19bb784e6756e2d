#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

// A request from one program to another of the same user over a Unix stream socket in the
// abstract namespace: no file to create anywhere, and the name is gone with the process
// that listens on it. The listener answers each connection with one line, "ok" for a peer
// of its own user (SO_PEERCRED) and "no" for anyone else, and closes it; the asker, too,
// talks only to a listener of its own user.
class AbstractSocketListener : public QObject {
    Q_OBJECT
public:
    explicit AbstractSocketListener(QObject* parent = nullptr);
    ~AbstractSocketListener() override;

    // Listens on `name`, served from the event loop of the thread this object lives in.
    // False when the name is already taken or no socket can be made; nothing listens then.
    bool listen(const QByteArray& name);

signals:
    // A program of the same user connected and was answered "ok".
    void requested();

private:
    void acceptPending();

    int m_socket = -1;
    QSocketNotifier* m_notifier = nullptr;
};

// Connects to the listener on `name` and reads its answer. True when it answered "ok"
// within `timeoutMs`; false when nothing listens, the listener is another user's, the
// answer is "no", or it is late.
bool AskAbstractSocketListener(const QByteArray& name, int timeoutMs);
