// One desk for a whole test binary: a private session bus with the test tray of
// tests/support on it and a private X server, with the Qt application on both. Qt
// decides once per process whether there is a tray, so the tray comes first, or, on
// a late desk, only when the test starts it.
#pragma once

#include "support/DBusSession.h"
#include "support/Programs.h"
#include "support/QtApp.h"
#include "support/ScopedEnv.h"
#include "support/StatusNotifierHost.h"
#include "support/XvfbServer.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessul::test {

class TrayDesk : public ::testing::Test {
protected:
    // One desk for the whole binary: Qt decides once per process whether a tray exists.
    static void SetUpTestSuite() { setUpDesk(true); }

    static void setUpDesk(bool trayFirst) {
        for (const char* program : {"dbus-daemon", "Xvfb"}) {
            if (!onPath(program)) {
                missing_ = std::string(program) + " is not installed";
                return;
            }
        }
        bus_ = new DBusSession;
        xvfb_ = new XvfbServer;
        host_ = new StatusNotifierHost;
        const auto address = bus_->start();
        const auto display = xvfb_->start();
        if (!address || !display) {
            failed_ = true;
            return;
        }
        env_.emplace_back(
            std::make_unique<ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", address->c_str()));
        env_.emplace_back(std::make_unique<ScopedEnv>("DISPLAY", display->c_str()));
        env_.emplace_back(std::make_unique<ScopedEnv>("QT_QPA_PLATFORM", "xcb"));
        env_.emplace_back(std::make_unique<ScopedEnv>("XDG_CURRENT_DESKTOP", nullptr));
        static int argc = 1;
        static char name[] = "tessul-tray-test";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
        address_ = QString::fromStdString(*address);
        // The tray first, before anything in the application asks for one.
        failed_ = trayFirst && !host_->start(address_);
    }

    static void TearDownTestSuite() {
        delete host_;
        delete app_;
        app_ = nullptr;
        delete xvfb_;
        delete bus_;
        env_.clear();
    }

    void SetUp() override {
        if (!missing_.empty()) {
            if (requireServers()) {
                FAIL() << missing_;
            }
            GTEST_SKIP() << missing_;
        }
        ASSERT_FALSE(failed_) << "the private bus, the X server or the tray host did not start";
    }

    // The one item on the tray, once its properties satisfy `ready`.
    std::optional<TrayItem> itemWhen(const std::function<bool(const TrayItem&)>& ready) const {
        std::optional<TrayItem> found;
        pumpUntil(
            [&] {
                const auto items = host_->items();
                if (items.size() == 1 && ready(items[0])) {
                    found = items[0];
                }
                return found.has_value();
            },
            std::chrono::milliseconds(5000));
        return found;
    }

    static inline std::string missing_;
    static inline QString address_;
    static inline bool failed_ = false;
    static inline DBusSession* bus_ = nullptr;
    static inline XvfbServer* xvfb_ = nullptr;
    static inline StatusNotifierHost* host_ = nullptr;
    static inline std::vector<std::unique_ptr<ScopedEnv>> env_;
    static inline QApplication* app_ = nullptr;
};

// The desk without its tray: the test starts it, after the application.
class LateTrayDesk : public TrayDesk {
protected:
    static void SetUpTestSuite() { setUpDesk(false); }
};

} // namespace tessul::test
