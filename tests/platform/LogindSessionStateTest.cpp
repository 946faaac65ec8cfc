/*
 * Drives LogindSessionState against a fake login manager and checks that locked() is true while
 * the session is locked or not the active one. A test sets up the fake's sessions, then makes the
 * state, which has to pick up what is already so and follow later changes. Since answers arrive
 * some time after a call, expected values are waited for with reads(). Without a login manager, or
 * without a bus, the answer must be not locked.
 */
#include "platform/logind/LogindSessionState.h"

#include "support/DBusSession.h"
#include "support/FakeLogin1.h"
#include "support/QtApp.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace tessul {
namespace {

using namespace std::chrono_literals;
using test::FakeLogin1;

// A private system bus with our fake login manager on it. Every wait runs the event
// loop, which the fake answers from: a session state that blocked on a call would
// never see an answer.
class LogindSessionStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensureQtApp();
        if (!test::onPath("dbus-daemon")) {
            if (test::requireServers()) {
                FAIL() << "dbus-daemon is not installed, and CI=true requires it";
            }
            GTEST_SKIP() << "dbus-daemon is not installed";
        }
        // A bus of our own that stands in for the system bus: its policy lets anyone
        // own any name, the fake login manager's included.
        ASSERT_TRUE(bus.start()) << "the private dbus-daemon did not start";
        // Must be in place before a LogindSessionState is made, since that is how it is led to the
        // private bus. The fake gets the address directly.
        busAddress =
            std::make_unique<test::ScopedEnv>("DBUS_SYSTEM_BUS_ADDRESS", bus.address().c_str());
        login1 = std::make_unique<FakeLogin1>(bus.address());
        ASSERT_TRUE(login1->registered());
        for (const char* id : {"2", "c3", "7"}) {
            login1->addSession(QString::fromLatin1(id));
        }
        // Each session is reached in its own way: "2" through the process, "c3" as the automatic
        // one and "7" only when XDG_SESSION_ID names it.
        login1->sessionOfProcess = QStringLiteral("2");
        login1->automaticSession = QStringLiteral("c3");
    }

    // Waits for locked() to read `expected`.
    static bool reads(const SessionState& state, bool expected) {
        // Returns as soon as the value matches and gives false after five seconds. A value that
        // already matches passes at once, so this shows that it was reached, not that it lasts.
        return test::pumpUntil([&] { return state.locked() == expected; }, 5000ms);
    }

    // Members are destroyed in reverse order, so the fake leaves the bus before the daemon goes.
    test::DBusSession bus;
    std::unique_ptr<test::ScopedEnv> busAddress;
    // Clears the variable for the whole test, so that the tester's own login session is not looked
    // for on the fake.
    test::ScopedEnv sessionId{"XDG_SESSION_ID", nullptr};
    std::unique_ptr<FakeLogin1> login1;
};

TEST_F(LogindSessionStateTest, LockingAndSwitchingAwayFlipLocked) {
    LogindSessionState state;
    EXPECT_FALSE(state.locked());
    using Announce = FakeLogin1::Announce;
    struct Step {
        const char* what;
        bool lockedHint;
        bool active;
        Announce announce;
        bool locked;
    };
    // The expected value is lockedHint or not active: with the hint off and the session in the
    // back (false, false) it is true. An announcement without a value forces the state to ask for
    // the new one.
    const Step steps[] = {
        {"the screen locks", true, true, Announce::value, true},
        {"it unlocks", false, true, Announce::value, false},
        {"another session comes to the front", false, false, Announce::value, true},
        {"it locks while in the back", true, false, Announce::value, true},
        {"it comes back still locked", true, true, Announce::value, true},
        {"it unlocks", false, true, Announce::value, false},
        {"a lock announced without its value", true, true, Announce::invalidated, true},
        {"an unlock announced without its value", false, true, Announce::invalidated, false},
    };
    // The fake's state before the first step. Only differences are sent, and each step differs
    // from the one before in one property, so each change is tested by itself.
    bool lockedHint = false, active = true;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.lockedHint != lockedHint) {
            login1->setLockedHint(QStringLiteral("2"), step.lockedHint, step.announce);
        }
        if (step.active != active) {
            login1->setActive(QStringLiteral("2"), step.active, step.announce);
        }
        lockedHint = step.lockedHint;
        active = step.active;
        EXPECT_TRUE(reads(state, step.locked));
    }
}

TEST_F(LogindSessionStateTest, ASessionLockedBeforeTheStartReadsLocked) {
    struct Case {
        const char* what;
        bool lockedHint;
        bool active;
    };
    for (const Case& c : {Case{"locked", true, true}, Case{"in the back", false, false}}) {
        SCOPED_TRACE(c.what);
        // Done before the state exists, so no later change helps: only its first look at the
        // session can give true.
        login1->addSession(QStringLiteral("2"), c.lockedHint, c.active);
        LogindSessionState state;
        EXPECT_TRUE(reads(state, true));
    }
}

TEST_F(LogindSessionStateTest, FindsItsOwnSession) {
    struct Case {
        const char* what;
        const char* sessionId; // XDG_SESSION_ID
        const char* ofProcess; // what GetSessionByPID answers ("" none)
        const char* ours;
    };
    // The order of preference: XDG_SESSION_ID wins over the process, an unknown id such as "99"
    // falls back to the process, and the automatic session comes last.
    const Case cases[] = {
        {"named by XDG_SESSION_ID", "7", "2", "7"},
        {"by process without XDG_SESSION_ID", nullptr, "2", "2"},
        {"by process when XDG_SESSION_ID names no session", "99", "2", "2"},
        {"the automatic session outside any session", nullptr, "", "c3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScopedEnv id("XDG_SESSION_ID", c.sessionId);
        login1->sessionOfProcess = QString::fromLatin1(c.ofProcess);
        // Every other session is locked, so that watching one of them shows.
        for (const char* other : {"2", "c3", "7"}) {
            login1->addSession(QString::fromLatin1(other), std::string(other) != c.ours);
        }
        LogindSessionState state;
        login1->setLockedHint(QString::fromLatin1(c.ours), true);
        EXPECT_TRUE(reads(state, true));
        // A true could also come from a locked neighbour. The false that follows can come only
        // from our session, because the others stay locked.
        login1->setLockedHint(QString::fromLatin1(c.ours), false);
        EXPECT_TRUE(reads(state, false));

        // Changes of the other sessions are not ours: after they are announced, ours
        // goes to the back and comes back unlocked.
        for (const char* other : {"2", "c3", "7"}) {
            if (std::string(other) != c.ours) {
                login1->setLockedHint(QString::fromLatin1(other), true);
            }
        }
        login1->setActive(QString::fromLatin1(c.ours), false);
        EXPECT_TRUE(reads(state, true));
        // Had a neighbour's lock been taken for ours, the state would still read locked after
        // this.
        login1->setActive(QString::fromLatin1(c.ours), true);
        EXPECT_TRUE(reads(state, false));
    }
}

TEST_F(LogindSessionStateTest, ABusWithoutLoginManagerMeansNotLocked) {
    login1.reset();
    LogindSessionState state;
    // False is also the starting value, so time is given for failed calls to come back and do
    // harm.
    test::pumpFor(300ms);
    EXPECT_FALSE(state.locked());
}

TEST(LogindSessionStateWithoutBus, IsNotLocked) {
    test::ensureQtApp();
    // The first address is well formed but has no socket behind it; the second cannot be parsed at
    // all.
    for (const char* address : {"unix:path=/nonexistent/tessul/bus", "not an address"}) {
        SCOPED_TRACE(address);
        test::ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", address);
        LogindSessionState state;
        test::pumpFor(100ms);
        EXPECT_FALSE(state.locked());
    }
}

} // namespace
} // namespace tessul
