// The start-up steps that need widgets and so belong to the views: the stray-key
// guard, the self-test and the snapshot tool. The views fill them in and hand them to
// AppModel::start(); each does nothing by default.
#pragma once

namespace tessul {

class AppModel;

class StartupHooks {
public:
    virtual ~StartupHooks() = default;

    // Keys that no control of the application's own windows handles make no sound.
    virtual void installStrayKeyGuard(AppModel&) {}
    // Runs when the command line holds "--selftest".
    virtual void selfTest(AppModel&) {}
    // Runs at the end of every start; it looks for its own switch.
    virtual void snapshotIfAsked(AppModel&) {}
};

} // namespace tessul
