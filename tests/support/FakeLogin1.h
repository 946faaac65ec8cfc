// A login manager of our own on a private bus: the name org.freedesktop.login1, the
// manager's session lookups and each session's LockedHint and Active properties, with
// PropertiesChanged on every change as logind sends it. It answers from the test's
// event loop, so a client that waited for it on that thread would never get an answer.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <string>

namespace tessul::test {

class FakeLogin1 final : public QDBusVirtualObject {
public:
    // How a change is announced: with its new value, or as invalidated only.
    enum class Announce { value, invalidated };

    explicit FakeLogin1(const std::string& address)
        : name_(QStringLiteral("fake-login1-%1").arg(reinterpret_cast<quintptr>(this))),
          bus_(QDBusConnection::connectToBus(QString::fromStdString(address), name_)) {
        registered_ = bus_.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), this,
                                                 QDBusConnection::SubPath) &&
                      bus_.registerService(QStringLiteral("org.freedesktop.login1"));
    }
    ~FakeLogin1() override {
        bus_.unregisterObject(QStringLiteral("/org/freedesktop/login1"),
                              QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(name_);
    }

    bool registered() const { return registered_; }

    // The session that GetSessionByPID answers for any process (empty: none), and the
    // one that GetSession("auto") answers (empty: none).
    QString sessionOfProcess;
    QString automaticSession;

    void addSession(const QString& id, bool lockedHint = false, bool active = true) {
        sessions_[id] = {lockedHint, active};
    }
    void setLockedHint(const QString& id, bool value, Announce announce = Announce::value) {
        sessions_[id].lockedHint = value;
        changed(id, QStringLiteral("LockedHint"), value, announce);
    }
    void setActive(const QString& id, bool value, Announce announce = Announce::value) {
        sessions_[id].active = value;
        changed(id, QStringLiteral("Active"), value, announce);
    }

    // Object paths as logind makes them: a leading digit is escaped.
    static QString pathOf(const QString& id) {
        QString escaped = id;
        if (!id.isEmpty() && id.at(0).isDigit()) {
            escaped = QStringLiteral("_3") + id;
        }
        return QStringLiteral("/org/freedesktop/login1/session/") + escaped;
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        const QVariantList args = message.arguments();
        if (message.interface() == QStringLiteral("org.freedesktop.login1.Manager")) {
            QString id;
            if (member == QStringLiteral("GetSession") && !args.isEmpty()) {
                id = args[0].toString() == QStringLiteral("auto") ? automaticSession
                                                                  : args[0].toString();
            } else if (member == QStringLiteral("GetSessionByPID")) {
                id = sessionOfProcess;
            } else {
                return false;
            }
            if (!sessions_.contains(id)) {
                connection.send(message.createErrorReply(
                    QStringLiteral("org.freedesktop.login1.NoSuchSession"), id));
                return true;
            }
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(pathOf(id)))));
            return true;
        }
        if (message.interface() == QStringLiteral("org.freedesktop.DBus.Properties") &&
            member == QStringLiteral("GetAll")) {
            for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
                if (pathOf(it.key()) == message.path()) {
                    const QVariantMap properties{
                        {QStringLiteral("Id"), it.key()},
                        {QStringLiteral("LockedHint"), it->lockedHint},
                        {QStringLiteral("Active"), it->active},
                    };
                    connection.send(message.createReply(QVariant::fromValue(properties)));
                    return true;
                }
            }
        }
        return false;
    }

private:
    struct Session {
        bool lockedHint = false;
        bool active = true;
    };

    void changed(const QString& id, const QString& property, bool value, Announce announce) {
        QDBusMessage signal = QDBusMessage::createSignal(
            pathOf(id), QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("PropertiesChanged"));
        QVariantMap values;
        QStringList invalidated;
        if (announce == Announce::value) {
            values[property] = value;
        } else {
            invalidated << property;
        }
        signal << QStringLiteral("org.freedesktop.login1.Session") << values << invalidated;
        bus_.send(signal);
    }

    QString name_;
    QDBusConnection bus_;
    bool registered_ = false;
    QMap<QString, Session> sessions_;
};

} // namespace tessul::test
