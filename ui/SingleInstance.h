#pragma once
// One running copy of the program per data folder.
//
// The first start takes a lock file in the data folder (.kjlx.lock) and
// listens on a local socket named after the folder. A later start on the same
// folder finds the lock taken, asks the running copy through the socket to
// bring its windows to the front, and ends; it never writes the same files
// from a second process. A lock left behind by a copy that crashed names a
// process that no longer runs (or nothing readable): it is taken over, not
// obeyed.
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace ui {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,    // this process works on the folder (and answers later starts)
        Raised,   // another process works on it and came to the front
        Running,  // another process works on it and did not answer
    };

    explicit SingleInstance(const QString& dataDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the folder or reaches the copy that holds it. A folder where no
    // lock can be written at all (read-only) gives First: the data files'
    // own errors then say what is wrong.
    Claim claim();

    // The local socket's name for a data folder: the same folder (however
    // written) gives the same name, another folder another one.
    static QString ServerName(const QString& dataDir);
    static QString LockFileName(const QString& dataDir);

signals:
    // A later start asked this copy to come to the front.
    void raiseRequested();

private:
    void listen();
    void answer();

    QString dataDir_;
    QLockFile lock_;
    std::unique_ptr<QLocalServer> server_;
};

// Shows, un-minimises, raises and activates every visible top-level window
// (the modal one last, so it stays on top).
void RaiseWindows();

}  // namespace ui
