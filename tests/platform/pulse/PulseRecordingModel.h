// The application model of the real recording tests: it records the private daemon's
// default source through the real microphone input, and nothing else answers (a null
// output, devices and session); settings in `home`. Started, with its first render
// still to come.
#pragma once

#include "app/AppModel.h"
#include "platform/null/NullDevices.h"
#include "platform/null/NullOutput.h"
#include "platform/null/NullSessionState.h"
#include "platform/pulse/PulseInput.h"
#include "support/TempFolder.h"

#include <memory>

namespace tessul::test {

inline std::unique_ptr<AppModel> startPulseRecordingModel(const TempHome& home) {
    AppServices services;
    services.output = std::make_unique<NullOutput>();
    services.devices = std::make_unique<NullDevices>();
    services.session = std::make_unique<NullSessionState>();
    // Knows the default source before the model starts.
    auto input = std::make_unique<PulseInput>();
    input->sync(5000);
    services.input = std::move(input);
    services.settingsFile = QString::fromStdString((home.dataHome() / "settings.ini").string());
    auto model = std::make_unique<AppModel>(std::move(services));
    model->start();
    return model;
}

} // namespace tessul::test
