/*
 * Tries the kernel's own scheduler call first and falls back to three blocking D-Bus calls on the
 * system bus: two property reads, then the request itself. Both entry points report failure only
 * through their result. The fallback may lower this process's RLIMIT_RTTIME before the last call,
 * and the lower limit stays even when the request is then refused.
 */
#include "platform/RealtimeThread.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QString>

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>

namespace tessul::RealtimeThread {

namespace {

const QString service = QStringLiteral("org.freedesktop.RealtimeKit1");
const QString path = QStringLiteral("/org/freedesktop/RealtimeKit1");

// A property of the service, or an invalid value when it does not answer.
QVariant property(QDBusConnection& bus, const QString& name, int limitMs) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << service << name;
    const QDBusMessage reply = bus.call(get, QDBus::Block, limitMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {};
    }
    return qvariant_cast<QDBusVariant>(reply.arguments().front()).variant();
}

} // namespace

bool raise(pid_t thread, int priority) {
    // Thread 0 would be the calling one.
    if (thread <= 0) {
        return false;
    }
    sched_param param{};
    param.sched_priority = priority;
    // Children never inherit it.
    if (sched_setscheduler(thread, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0) {
        return true;
    }
    // Any failure of the direct call leads here, not only a missing right.
    return raiseThroughRealtimeKit(thread, priority);
}

bool raiseThroughRealtimeKit(pid_t thread, int priority, int limitMs) {
    if (thread <= 0) {
        return false;
    }
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        return false;
    }
    // Both limits are read before anything is changed, so a service that does not answer leaves
    // the process as it was. limitMs holds for each call by itself: at 500, the three may take 1.5
    // s together.
    const QVariant highest = property(bus, QStringLiteral("MaxRealtimePriority"), limitMs);
    const QVariant cpuLimit = property(bus, QStringLiteral("RTTimeUSecMax"), limitMs);
    if (!highest.isValid() || !cpuLimit.isValid() || highest.toInt() < 1) {
        return false;
    }
    // The service grants real-time only to a process whose real-time CPU time is
    // bounded by at most its limit.
    rlimit limit{};
    const auto most = static_cast<rlim_t>(cpuLimit.toLongLong());
    if (getrlimit(RLIMIT_RTTIME, &limit) != 0) {
        return false;
    }
    // With no hard limit and a service limit of 200000 µs, both values become 200000; a hard limit
    // of 100000 is left alone. An unprivileged process cannot raise a hard limit again.
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > most) {
        limit.rlim_cur = limit.rlim_max = most;
        if (setrlimit(RLIMIT_RTTIME, &limit) != 0) {
            return false;
        }
    }
    QDBusMessage make = QDBusMessage::createMethodCall(service, path, service,
                                                       QStringLiteral("MakeThreadRealtime"));
    // The casts fix the D-Bus argument types (unsigned 64 and 32 bit). Priority 4 stays 4 under a
    // maximum of 20 and becomes 2 under a maximum of 2.
    make << static_cast<quint64>(thread)
         << static_cast<quint32>(std::min(priority, highest.toInt()));
    return bus.call(make, QDBus::Block, limitMs).type() == QDBusMessage::ReplyMessage;
}

} // namespace tessul::RealtimeThread
