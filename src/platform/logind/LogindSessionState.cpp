/*
 * Connects on a helper thread, then carries on by asynchronous replies in the object's own thread:
 * connected() starts the session lookup, find() settles the path, readProperties() fetches the
 * values and apply() stores them. Change signals end in apply() too. A failure along the way ends
 * the chain quietly and leaves the stored flags as they are. The object's thread needs a running
 * event loop for all of this.
 */
#include "platform/logind/LogindSessionState.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QMetaObject>

#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace tessul {

namespace {

const QString service = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString lockedHintName = QStringLiteral("LockedHint");
const QString activeName = QStringLiteral("Active");

QString systemBusAddress() {
    const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    return address != nullptr && *address != '\0'
               ? QString::fromLocal8Bit(address)
               : QStringLiteral("unix:path=/run/dbus/system_bus_socket");
}

// Each instance has a connection of its own, so that a test can point a new one at
// another bus.
QString newConnectionName() {
    // Qt keeps connections by name, so two instances with one name would share a connection and
    // the first destroyed would cut off the other. The counter is atomic, so instances made in
    // different threads still get different names.
    static std::atomic<int> count{0};
    return QStringLiteral("tessul-session-state-%1").arg(count.fetch_add(1));
}

} // namespace

LogindSessionState::LogindSessionState(QObject* parent)
    : QObject(parent), connectionName_(newConnectionName()) {
    // Connecting and adding a signal match wait for the bus daemon's answers; they
    // run here, off the main thread. The signal is matched on every session path, as
    // ours is not known yet, and filtered on arrival.
    connecting_ = std::thread([this, address = systemBusAddress()] {
        QDBusConnection bus = QDBusConnection::connectToBus(address, connectionName_);
        // Subscribing comes before the first property read, so that a change in between is not
        // lost. Signals that arrive before the path is known are ignored, but the read that
        // follows sees their result.
        const bool subscribed =
            bus.isConnected() &&
            bus.connect(service, QString(), propertiesInterface,
                        QStringLiteral("PropertiesChanged"), {sessionInterface}, QString(), this,
                        SLOT(onPropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
        // Hands the outcome to the object's thread, so that the path and the flags are not shared
        // with the helper thread.
        QMetaObject::invokeMethod(
            this, [this, subscribed] { connected(subscribed); }, Qt::QueuedConnection);
    });
}

LogindSessionState::~LogindSessionState() {
    // The helper thread uses this object and the connection name, so it must end before either
    // goes. Destruction may therefore wait for a bus that is slow to answer.
    connecting_.join();
    QDBusConnection::disconnectFromBus(connectionName_);
}

void LogindSessionState::connected(bool subscribed) {
    if (!subscribed) {
        return; // no system bus: never locked
    }
    const char* id = std::getenv("XDG_SESSION_ID");
    // An empty variable counts as unset, and the lookup then starts with the process id.
    find(id != nullptr && *id != '\0' ? Lookup::sessionId : Lookup::processId);
}

// Tries the ways in a fixed order, sessionId, processId, automatic, each from the failed reply of
// the one before. When the last fails too, sessionPath_ stays empty and change signals go on being
// ignored.
void LogindSessionState::find(Lookup lookup) {
    QDBusMessage message;
    if (lookup == Lookup::processId) {
        message = QDBusMessage::createMethodCall(service, managerPath, managerInterface,
                                                 QStringLiteral("GetSessionByPID"));
        // GetSessionByPID takes an unsigned 32-bit number; D-Bus matches argument types exactly,
        // so the cast matters.
        message << static_cast<quint32>(getpid());
    } else {
        message = QDBusMessage::createMethodCall(service, managerPath, managerInterface,
                                                 QStringLiteral("GetSession"));
        // "auto" is the caller's session, else the user's graphical one: it serves an
        // application started outside any session (a systemd user service).
        message << (lookup == Lookup::sessionId
                        ? QString::fromLocal8Bit(std::getenv("XDG_SESSION_ID"))
                        : QStringLiteral("auto"));
    }
    call(message, [this, lookup](const QDBusMessage& reply) {
        // An error reply, a reply without arguments and an empty path all count as not found and
        // lead to the next way.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            const QString path = qvariant_cast<QDBusObjectPath>(reply.arguments().at(0)).path();
            if (!path.isEmpty()) {
                // Stored before the read, which is addressed to this path; from here on the
                // session's signals pass the filter as well.
                sessionPath_ = path;
                readProperties();
                return;
            }
        }
        if (lookup == Lookup::sessionId) {
            find(Lookup::processId);
        } else if (lookup == Lookup::processId) {
            find(Lookup::automatic);
        }
    });
}

void LogindSessionState::readProperties() {
    QDBusMessage message = QDBusMessage::createMethodCall(
        service, sessionPath_, propertiesInterface, QStringLiteral("GetAll"));
    message << sessionInterface;
    call(message, [this](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            // The map arrives still packed in a QDBusArgument, which qdbus_cast unpacks.
            apply(qdbus_cast<QVariantMap>(reply.arguments().at(0)));
        }
    });
}

void LogindSessionState::onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                             const QStringList& invalidated,
                                             const QDBusMessage& message) {
    // The subscription covers all sessions, so another user's lock arrives here too and has to be
    // told apart by its path.
    if (sessionPath_.isEmpty() || message.path() != sessionPath_ || interface != sessionInterface) {
        return;
    }
    apply(changed);
    // A property announced without its value is read again.
    if (invalidated.contains(lockedHintName) || invalidated.contains(activeName)) {
        readProperties();
    }
}

// Takes over only what the map holds: a signal with just "Active" leaves the locked hint at its
// last value. This lets full reads and partial changes share one method.
void LogindSessionState::apply(const QVariantMap& properties) {
    if (const auto it = properties.find(lockedHintName); it != properties.end()) {
        lockedHint_ = it->toBool();
    }
    if (const auto it = properties.find(activeName); it != properties.end()) {
        active_ = it->toBool();
    }
}

void LogindSessionState::call(const QDBusMessage& message,
                              std::function<void(const QDBusMessage&)> onReply) {
    // The watcher is a child of this object, so destroying the object drops calls still under way
    // and their handlers do not run.
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection(connectionName_).asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [watcher, onReply = std::move(onReply)] {
                // Deferred, because the watcher is in the middle of its own signal and its reply
                // is still read on the next line.
                watcher->deleteLater();
                onReply(watcher->reply());
            });
}

} // namespace tessul
