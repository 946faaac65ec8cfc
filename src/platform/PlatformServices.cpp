#include "platform/PlatformServices.h"

#include "platform/KeyBackends.h"
#include "platform/SoundServer.h"
#include "platform/logind/LogindSessionState.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullOutput.h"
#include "platform/pipewire/PipeWireOutput.h"
#include "platform/pulse/PulseDevices.h"
#include "platform/pulse/PulseInput.h"
#include "platform/pulse/PulseOutput.h"

namespace tessul::PlatformServices {

AppServices make() {
    AppServices services;
    services.keySources = KeyBackends::keySources();
    services.hotKeys = KeyBackends::hotKeySource();
    // Device facts and the microphone go through the PulseAudio layer, which
    // pipewire-pulse provides too.
    services.devices = std::make_unique<PulseDevices>();
    switch (sessionSoundServer()) {
    case SoundServer::pipeWire:
        services.output = std::make_unique<PipeWireOutput>();
        services.input = std::make_unique<PulseInput>();
        break;
    case SoundServer::pulseAudio:
        services.output = std::make_unique<PulseOutput>();
        services.input = std::make_unique<PulseInput>();
        break;
    case SoundServer::none:
        // No server at start-up: the application runs and does all but sound.
        services.output = std::make_unique<NullOutput>();
        services.input = std::make_unique<NullInput>();
        break;
    }
    // Without a system bus or a login manager it answers "not locked" by itself.
    services.session = std::make_unique<LogindSessionState>();
    services.clock = &HostClock::nowNanos;
    return services;
}

} // namespace tessul::PlatformServices
