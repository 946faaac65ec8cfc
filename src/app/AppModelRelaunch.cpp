// Relaunching the program, after the user has granted input monitoring to a session
// that could not hear the keys when it started.
#include "app/AppModel.h"

#include "app/HotKey.h"
#include "app/KeyTap.h"

#include <QCoreApplication>
#include <QProcess>

namespace tessul {

void AppModel::relaunch() {
    // The state refresh would start the tap again before this instance is gone.
    stateTimer_.stop();
    muteKey_.reset();
    tap_->stop();
    if (startInstance_) {
        startInstance_();
    } else {
        // No arguments: a first run's "--snapshot" or "--selftest" is not repeated.
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    }
    // A new instance that failed to start still ends this one, as asked.
    QCoreApplication::quit();
}

} // namespace tessul
