// The session state from the login manager (logind) on the system bus. The bus is
// reached on a helper thread, our own session is then looked up and read with
// asynchronous calls, and every later change arrives as a PropertiesChanged signal,
// so locked() only ever reads what was last reported. Without a system bus or a
// login manager the session is simply not locked.
#pragma once

#include "app/platform/SessionState.h"

#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <thread>

namespace tessul {

class LogindSessionState final : public QObject, public SessionState {
    Q_OBJECT
public:
    // Connects to $DBUS_SYSTEM_BUS_ADDRESS, or to the standard system bus socket when
    // it is unset. Returns at once; the first answer comes through the event loop.
    explicit LogindSessionState(QObject* parent = nullptr);
    ~LogindSessionState() override;

    bool locked() const override { return lockedHint_ || !active_; }

private slots:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                             const QStringList& invalidated, const QDBusMessage& message);

private:
    // The ways of naming our own session, in the order they are tried.
    enum class Lookup { sessionId, processId, automatic };

    void connected(bool subscribed);
    void find(Lookup lookup);
    void readProperties();
    void apply(const QVariantMap& properties);
    void call(const QDBusMessage& message, std::function<void(const QDBusMessage&)> onReply);

    QString connectionName_;
    std::thread connecting_;
    QString sessionPath_; // empty until found
    bool lockedHint_ = false;
    bool active_ = true;
};

} // namespace tessul
