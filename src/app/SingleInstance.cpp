#include "app/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessul {

namespace {

// A second start ends within a second, whatever the first one is doing.
constexpr int handOverMs = 800;
// A request on the socket: its length, then the list of paths.
constexpr quint32 requestLimit = 1u << 20;
constexpr int requestMs = 2000;
constexpr char accepted = 'y';

bool onBus() {
    return QDBusConnection::sessionBus().isConnected();
}

// A connection of its own for a look before the application object that will run
// the program exists: the shared session connection stays bound to the application
// object it was first made under, and would answer nothing after it.
class StartBus {
public:
    StartBus() : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name())) {}
    ~StartBus() { QDBusConnection::disconnectFromBus(name()); }
    StartBus(const StartBus&) = delete;
    StartBus& operator=(const StartBus&) = delete;

    QDBusConnection* operator->() { return &bus_; }

private:
    static QString name() { return QStringLiteral("tessul-start"); }
    QDBusConnection bus_;
};

// $XDG_RUNTIME_DIR when it is a folder of this user's that nobody else may enter.
std::optional<QString> runtimeFolder() {
    const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
    struct stat info = {};
    if (folder.isEmpty() || !QDir::isAbsolutePath(QString::fromLocal8Bit(folder)) ||
        ::stat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        return std::nullopt;
    }
    return QString::fromLocal8Bit(folder);
}

QString socketIn(const QString& folder) {
    return folder + QStringLiteral("/tessul.socket");
}

QString lockIn(const QString& folder) {
    return folder + QStringLiteral("/tessul.lock");
}

// A lock held for the whole run: it is not stale while its process lives.
std::unique_ptr<QLockFile> lifetimeLock(const QString& folder) {
    auto lock = std::make_unique<QLockFile>(lockIn(folder));
    lock->setStaleLockTime(0);
    return lock;
}

// The object on the bus. A session bus is the user's own, but its sender is
// checked all the same.
class InstanceObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tessul.Tessul")
public:
    explicit InstanceObject(SingleInstance& owner) : owner_(owner) {}

public slots:
    Q_SCRIPTABLE void Open(const QStringList& files) {
        if (calledFromDBus()) {
            const auto uid = connection().interface()->serviceUid(message().service());
            if (!uid.isValid() || uid.value() != ::getuid()) {
                sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Not this user's"));
                return;
            }
        }
        owner_.take(files);
    }

private:
    SingleInstance& owner_;
};

QByteArray encode(const QStringList& files) {
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << files;
    QByteArray frame;
    QDataStream(&frame, QIODevice::WriteOnly) << static_cast<quint32>(payload.size());
    return frame + payload;
}

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() {
    release();
}

SingleInstance::Claim SingleInstance::claim() {
    if (busObject_ || server_) {
        return Claim::owned;
    }
    if (onBus()) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        auto object = std::make_unique<InstanceObject>(*this);
        // The object first: whoever sees the name finds it.
        if (!bus.registerObject(QString::fromLatin1(objectPath), object.get(),
                                QDBusConnection::ExportScriptableSlots)) {
            return Claim::alone;
        }
        const auto reply = bus.interface()->registerService(
            QString::fromLatin1(busName), QDBusConnectionInterface::DontQueueService,
            QDBusConnectionInterface::DontAllowReplacement);
        if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
            busObject_ = std::move(object);
            return Claim::owned;
        }
        bus.unregisterObject(QString::fromLatin1(objectPath));
        return reply.isValid() ? Claim::elsewhere : Claim::alone;
    }
    const auto folder = runtimeFolder();
    if (!folder) {
        return Claim::alone;
    }
    auto lock = lifetimeLock(*folder);
    if (!lock->tryLock(0)) {
        return lock->error() == QLockFile::LockFailedError ? Claim::elsewhere : Claim::alone;
    }
    // The lock makes the socket ours: one left by a process that died goes.
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(socketIn(*folder));
    if (!server->listen(socketIn(*folder))) {
        return Claim::alone;
    }
    connect(server.get(), &QLocalServer::newConnection, this, &SingleInstance::accept);
    lock_ = std::move(lock);
    server_ = std::move(server);
    return Claim::owned;
}

void SingleInstance::release() {
    if (busObject_) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.interface()->unregisterService(QString::fromLatin1(busName));
        bus.unregisterObject(QString::fromLatin1(objectPath));
        busObject_.reset();
    }
    if (server_) {
        server_->close(); // removes the socket file
        server_.reset();
        lock_.reset();
    }
}

bool SingleInstance::running() {
    if (StartBus bus; bus->isConnected()) {
        return bus->interface()->isServiceRegistered(QString::fromLatin1(busName)).value();
    }
    const auto folder = runtimeFolder();
    if (!folder) {
        return false;
    }
    auto lock = lifetimeLock(*folder);
    if (lock->tryLock(0)) {
        return false;
    }
    return lock->error() == QLockFile::LockFailedError;
}

bool SingleInstance::handOver(const QStringList& files) {
    if (StartBus bus; bus->isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QString::fromLatin1(busName), QString::fromLatin1(objectPath),
            QString::fromLatin1(interfaceName), QStringLiteral("Open"));
        call << files;
        call.setAutoStartService(false);
        const QDBusMessage reply = bus->call(call, QDBus::Block, handOverMs);
        // No answer in time: the instance has the request and is busy.
        return reply.type() == QDBusMessage::ReplyMessage ||
               reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.NoReply");
    }
    const auto folder = runtimeFolder();
    if (!folder) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(socketIn(*folder));
    if (!socket.waitForConnected(handOverMs / 2)) {
        return false;
    }
    const QByteArray request = encode(files);
    if (socket.write(request) != request.size() || !socket.waitForBytesWritten(handOverMs / 4)) {
        return false;
    }
    // The answer says it was taken; without one in time, it is busy but has it.
    if (socket.waitForReadyRead(handOverMs / 4)) {
        char answer = 0;
        return socket.read(&answer, 1) == 1 && answer == accepted;
    }
    return socket.state() == QLocalSocket::ConnectedState;
}

void SingleInstance::take(const QStringList& files) {
    QStringList paths;
    for (const QString& file : files) {
        // A relative path means nothing here: it was the other process's folder.
        if (QDir::isAbsolutePath(file)) {
            paths << QDir::cleanPath(file);
        }
    }
    QMetaObject::invokeMethod(
        this, [this, paths] { emit requested(paths); }, Qt::QueuedConnection);
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        ucred peer = {};
        socklen_t size = sizeof peer;
        if (::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                         &peer, &size) != 0 ||
            peer.uid != ::getuid()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(*socket); });
        // A client that never finishes its request is not waited for.
        QTimer::singleShot(requestMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
    }
}

void SingleInstance::read(QLocalSocket& socket) {
    quint32 length = 0;
    if (socket.bytesAvailable() < static_cast<qint64>(sizeof length)) {
        return;
    }
    QDataStream(socket.peek(sizeof length)) >> length;
    if (length > requestLimit) {
        socket.abort();
        socket.deleteLater();
        return;
    }
    if (socket.bytesAvailable() < static_cast<qint64>(sizeof length + length)) {
        return;
    }
    socket.skip(sizeof length);
    QDataStream in(socket.read(length));
    in.setVersion(QDataStream::Qt_6_4);
    QStringList files;
    in >> files;
    if (in.status() != QDataStream::Ok) {
        socket.abort();
        socket.deleteLater();
        return;
    }
    take(files);
    socket.write(&accepted, 1);
    socket.disconnectFromServer();
}

} // namespace tessul

#include "SingleInstance.moc"
