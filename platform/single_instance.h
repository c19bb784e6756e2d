#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// One running program per settings folder (the program folder of a portable copy, the
// user's own for an install): two would show two windows and tray icons, and the last to
// exit would write its options over the other's. The first program holds a lock (flock)
// on the folder itself for as long as it runs, which needs no write access and leaves
// nothing behind; a later start for the same folder finds it taken. The running program
// also listens for the later one, which asks it to show its window.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Tries the lock on `folder`, made first if it does not exist yet. The program's
    // application object must exist.
    explicit SingleInstance(const QString& folder);
    ~SingleInstance() override;

    // No other program for this folder runs. Also true when the lock cannot be tried at
    // all (a folder that cannot be opened): then nothing tells, and the program runs.
    bool isFirst() const { return m_first; }

    // For a later start: asks the running program to show its window. Returns whether it
    // took the request within a second.
    bool askRunningToShow();

signals:
    // A later start for this folder asked for the window (only the same user may).
    void showRequested();

private:
    void acceptRequests();

    QByteArray m_channelName;
    int m_lock = -1;
    bool m_first = true;
};
