// The application's services where nothing answers: no keys, no hot key, no output,
// no devices, an unlocked session and no microphone; settings in `home`.
#pragma once

#include "app/AppServices.h"
#include "platform/null/NullDevices.h"
#include "platform/null/NullHotKeySource.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullKeySource.h"
#include "platform/null/NullOutput.h"
#include "platform/null/NullSessionState.h"
#include "support/TempFolder.h"

namespace tessul::test {

inline AppServices nullServices(const TempHome& home) {
    AppServices services;
    services.keySources.push_back(std::make_unique<NullKeySource>());
    services.hotKeys = std::make_unique<NullHotKeySource>();
    services.output = std::make_unique<NullOutput>();
    services.devices = std::make_unique<NullDevices>();
    services.session = std::make_unique<NullSessionState>();
    services.input = std::make_unique<NullInput>();
    services.settingsFile = QString::fromStdString((home.dataHome() / "settings.ini").string());
    return services;
}

} // namespace tessul::test
