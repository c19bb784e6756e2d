#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

// Where the user's locks may lie, found from the user's id alone: every start of one user
// finds the same places, whatever its environment (a start through su or sudo may lack
// XDG_RUNTIME_DIR or bring another user's HOME and XDG_CACHE_HOME).
struct UserLockPlaces {
    QString runtimeDirectory;  // /run/user/<uid>
    QString homeDirectory;     // the home directory of the password database
    QString temporaryFolder;   // /tmp/nubo-<uid>
};
UserLockPlaces UserLockPlacesOfThisUser();

// The directories the locks lie in, each one of this user that no one else may enter:
// the runtime directory when it is there and mode 0700, and "nubo" in the home
// directory's ".cache" (see OwnPrivateFolder), or, for a user whose home cannot hold it
// (a system user without one), the temporary folder. Empty when there is none.
QStringList PrivateLockDirectories(const UserLockPlaces& places = UserLockPlacesOfThisUser());

// One running program per settings folder (the program folder of a portable copy, the
// user's own for an install): two would show two windows and tray icons, and the last to
// exit would write its options over the other's. The first program holds a lock (flock)
// on a file named after the folder in each of the lock directories, which only its user
// may enter, for as long as it runs, and removes the files as it ends; a later start of
// that user for the same folder finds one taken, and no other user can take them first.
// Holding them all, a program started before the user's runtime directory was made (or
// after it went) still keeps out one started the other way. The running program listens
// for the later one, which asks it to show its window, on a name in the abstract socket
// namespace that it draws at random and keeps in the lock files, so no other user can
// take the name first; and the later start talks only to a listener of its own user.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Tries the locks on `folder`, whose files lie in `lockDirectories`, in their order.
    // The program's application object must exist.
    explicit SingleInstance(const QString& folder, const QStringList& lockDirectories = PrivateLockDirectories());
    ~SingleInstance() override;

    // No other program for this folder runs. Also true when no lock can be tried at all
    // (no lock directory, lock files that cannot be made): then nothing tells, and the
    // program runs.
    bool isFirst() const { return m_first; }

    // For a later start: asks the running program to show its window. Returns whether it
    // took the request within a second.
    bool askRunningToShow();

signals:
    // A later start for this folder asked for the window (only the same user may).
    void showRequested();

private:
    struct Lock {
        QString path;
        int file;
    };
    enum class Tried { Taken, HeldByAnother, CannotTell };
    Tried tryLock(const QString& path);
    void release();
    void acceptRequests();

    std::vector<Lock> m_locks;
    QString m_runningLockPath;  // the lock file of the program that runs, for a later start
    bool m_first = true;
};
