#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>

// $XDG_RUNTIME_DIR when it is a directory of this user that no one else may enter (mode
// 0700); else "nubo" in the user's cache directory ($XDG_CACHE_HOME when absolute, else
// $HOME/.cache), made 0700 when missing and taken only when it is this user's and closed
// to everyone else. Empty when there is no such directory.
QString PrivateLockDirectory(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// One running program per settings folder (the program folder of a portable copy, the
// user's own for an install): two would show two windows and tray icons, and the last to
// exit would write its options over the other's. The first program holds a lock (flock)
// on a file named after the folder, in a directory only its user may enter, for as long
// as it runs, and removes the file as it ends; a later start of that user for the same
// folder finds it taken, and no other user can take it first. The running program listens for the later one, which asks it to
// show its window, on a name in the abstract socket namespace that it draws at random
// and keeps in the lock file, so no other user can take the name first; and the later
// start talks only to a listener of its own user.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Tries the lock on `folder`, whose file lies in `lockDirectory`. The program's
    // application object must exist.
    explicit SingleInstance(const QString& folder, const QString& lockDirectory = PrivateLockDirectory());
    ~SingleInstance() override;

    // No other program for this folder runs. Also true when the lock cannot be tried at
    // all (no lock directory, a lock file that cannot be made): then nothing tells, and
    // the program runs.
    bool isFirst() const { return m_first; }

    // For a later start: asks the running program to show its window. Returns whether it
    // took the request within a second.
    bool askRunningToShow();

signals:
    // A later start for this folder asked for the window (only the same user may).
    void showRequested();

private:
    void acceptRequests();

    QString m_lockPath;
    int m_lock = -1;
    bool m_first = true;
};
