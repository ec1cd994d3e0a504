#include "ui/SingleInstance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

namespace ui {

namespace {

constexpr int kConnectTries = 20;
constexpr int kWaitMs = 2000;
const QByteArray kRaise = QByteArrayLiteral("raise\n");
const QByteArray kDone = QByteArrayLiteral("ok\n");

QString CanonicalFolder(const QString& dataDir) {
    const QFileInfo info(dataDir);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

}  // namespace

SingleInstance::SingleInstance(const QString& dataDir, QObject* parent)
    : QObject(parent), dataDir_(dataDir), lock_(LockFileName(dataDir)) {
    // Only a lock whose process is gone is stale, however old the file is:
    // a program left open for days keeps its folder.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
}

QString SingleInstance::LockFileName(const QString& dataDir) {
    return QDir(dataDir).filePath(QStringLiteral(".kjlx.lock"));
}

QString SingleInstance::ServerName(const QString& dataDir) {
    const QByteArray key = CanonicalFolder(dataDir).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(20);
    return QStringLiteral("kjlx-") + QString::fromLatin1(hash);
}

void SingleInstance::listen() {
    // Whatever socket file is left belongs to a copy that is gone.
    const QString name = ServerName(dataDir_);
    QLocalServer::removeServer(name);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::answer);
    server_->listen(name);   // without it later starts only say "running"
}

SingleInstance::Claim SingleInstance::claim() {
    QDir().mkpath(dataDir_);
    if (lock_.tryLock(0)) {
        listen();
        return Claim::First;
    }
    if (lock_.error() != QLockFile::LockFailedError) return Claim::First;

    // The running copy takes the lock a moment before it listens: try again
    // for a little while before saying it does not answer.
    for (int i = 0; i < kConnectTries; ++i) {
        QLocalSocket socket;
        socket.connectToServer(ServerName(dataDir_));
        if (socket.waitForConnected(kWaitMs / 4)) {
            socket.write(kRaise);
            socket.waitForBytesWritten(kWaitMs);
            while (socket.bytesAvailable() < kDone.size() && socket.waitForReadyRead(kWaitMs)) {
            }
            return socket.readAll().startsWith(kDone) ? Claim::Raised : Claim::Running;
        }
        QThread::msleep(100);
    }
    // Nobody answers. A lock file that names no process at all (left empty
    // or cut short by a crash) is never judged stale by QLockFile: take it
    // over. One that names a live process, or another machine, is obeyed.
    qint64 pid = 0;
    QString host, app;
    if (!lock_.getLockInfo(&pid, &host, &app) && lock_.removeStaleLockFile() && lock_.tryLock(0)) {
        listen();
        return Claim::First;
    }
    return Claim::Running;
}

void SingleInstance::answer() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) return;
            if (socket->readLine() != kRaise) {
                socket->disconnectFromServer();
                return;
            }
            emit raiseRequested();
            socket->write(kDone);
            socket->flush();
            socket->disconnectFromServer();
        });
    }
}

void RaiseWindows() {
    QWidget* modal = QApplication::activeModalWidget();
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (!w->isVisible() || w == modal) continue;
        if (w->isMinimized()) w->showNormal();
        w->raise();
        w->activateWindow();
    }
    if (modal) {
        if (modal->isMinimized()) modal->showNormal();
        modal->raise();
        modal->activateWindow();
    }
}

}  // namespace ui
