#include "platform/RealtimeThread.h"
#include "platform/pulse/PulseOutput.h"
#include "platform/pulse/support/Eventually.h"
#include "support/DBusSession.h"
#include "support/Programs.h"
#include "support/QtApp.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <thread>

namespace tessul {
namespace {

// The kernel id of this process's thread named `name`; 0 when there is none.
pid_t threadNamed(const std::string& name) {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (test::contents(task.path() / "comm") == name + "\n") {
            return static_cast<pid_t>(std::stol(task.path().filename().string()));
        }
    }
    return 0;
}

// Whether this process may make a thread real-time by itself: tried on a thread of
// its own.
bool mayGoRealtime() {
    std::promise<bool> allowed;
    std::thread probe([&] {
        sched_param param{};
        param.sched_priority = 1;
        allowed.set_value(sched_setscheduler(0, SCHED_FIFO, &param) == 0);
    });
    probe.join();
    return allowed.get_future().get();
}

TEST(RealtimeThreadTest, TheAudioThreadRunsRealtimeWhereTheSystemAllowsIt) {
    const PulseOutput output;
    pid_t audio = 0;
    ASSERT_TRUE(test::eventually([&] { return (audio = threadNamed("tessul-audio")) != 0; }))
        << "no audio thread";
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER) << "only the audio thread is raised";
    if (mayGoRealtime()) {
        // The thread raises itself as it begins.
        EXPECT_TRUE(test::eventually(
            [&] { return (sched_getscheduler(audio) & ~SCHED_RESET_ON_FORK) == SCHED_FIFO; }));
        sched_param param{};
        ASSERT_EQ(sched_getparam(audio, &param), 0);
        EXPECT_EQ(param.sched_priority, RealtimeThread::audioPriority);
    } else {
        EXPECT_EQ(sched_getscheduler(audio), SCHED_OTHER) << "left as it was";
    }
}

// The RealtimeKit service as the system bus has it: its two limits as properties,
// and the thread and priority of each request noted. It answers from the test's
// event loop, so the requests come from another thread.
class FakeRealtimeKit final : public QDBusVirtualObject {
public:
    explicit FakeRealtimeKit(const std::string& address)
        : bus_(QDBusConnection::connectToBus(QString::fromStdString(address),
                                             QStringLiteral("fake-rtkit"))) {
        registered_ =
            bus_.registerVirtualObject(QStringLiteral("/org/freedesktop/RealtimeKit1"), this) &&
            bus_.registerService(QStringLiteral("org.freedesktop.RealtimeKit1"));
    }
    ~FakeRealtimeKit() override {
        bus_.unregisterObject(QStringLiteral("/org/freedesktop/RealtimeKit1"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-rtkit"));
    }
    bool registered() const { return registered_; }

    std::atomic<quint64> thread{0};
    std::atomic<quint32> priority{0};

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QVariantList args = message.arguments();
        if (message.member() == QStringLiteral("Get") && args.size() == 2) {
            const QString name = args[1].toString();
            const QVariant value = name == QStringLiteral("MaxRealtimePriority")
                                       ? QVariant(qint32{3})
                                       : QVariant(qint64{200000});
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
            return true;
        }
        if (message.member() == QStringLiteral("MakeThreadRealtime") && args.size() == 2) {
            thread = args[0].toULongLong();
            priority = args[1].toUInt();
            connection.send(message.createReply());
            return true;
        }
        return false;
    }

private:
    QDBusConnection bus_;
    bool registered_ = false;
};

// Without the right to, a thread goes real-time through the service: asked for at most
// the service's own highest priority, after the process's real-time CPU time is
// bounded as it requires. A bus without the service refuses quietly.
TEST(RealtimeThreadTest, RealtimeKitIsAskedWithinItsLimits) {
    test::ensureQtApp();
    if (!test::onPath("dbus-daemon")) {
        if (test::requireServers()) {
            FAIL() << "dbus-daemon is not installed, and CI=true requires it";
        }
        GTEST_SKIP() << "dbus-daemon is not installed";
    }
    test::DBusSession bus;
    ASSERT_TRUE(bus.start());
    test::ScopedEnv system("DBUS_SYSTEM_BUS_ADDRESS", bus.address().c_str());
    const pid_t self = gettid();
    auto ask = [&] {
        return std::async(std::launch::async, [&] {
            return RealtimeThread::raiseThroughRealtimeKit(self, RealtimeThread::audioPriority,
                                                           5000);
        });
    };
    {
        auto refused = ask();
        ASSERT_TRUE(test::pumpUntil(
            [&] { return refused.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            std::chrono::milliseconds(8000)));
        EXPECT_FALSE(refused.get()) << "no service on the bus";
    }
    FakeRealtimeKit kit(bus.address());
    ASSERT_TRUE(kit.registered());
    auto granted = ask();
    ASSERT_TRUE(test::pumpUntil(
        [&] { return granted.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        std::chrono::milliseconds(8000)));
    EXPECT_TRUE(granted.get());
    EXPECT_EQ(kit.thread.load(), static_cast<quint64>(self));
    EXPECT_EQ(kit.priority.load(), 3u);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_RTTIME, &limit), 0);
    EXPECT_LE(limit.rlim_max, 200000u);
    EXPECT_LE(limit.rlim_cur, 200000u);
}

} // namespace
} // namespace tessul
