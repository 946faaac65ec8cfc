#include "platform/PlatformServices.h"

#include "platform/KeyBackends.h"
#include "platform/SessionOutput.h"
#include "platform/SoundServer.h"
#include "platform/logind/LogindSessionState.h"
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
    services.devices = std::make_unique<PulseDevices>("Tessul", 0);
    services.input = std::make_unique<PulseInput>();
    // Which server runs is asked off the main thread, when the output is first
    // prepared; without one the application does all but sound until one answers.
    services.output = std::make_unique<SessionOutput>([]() -> std::unique_ptr<AudioOutput> {
        switch (sessionSoundServer()) {
        case SoundServer::pipeWire:
            return std::make_unique<PipeWireOutput>();
        case SoundServer::pulseAudio:
            return std::make_unique<PulseOutput>();
        case SoundServer::none:
            break;
        }
        return nullptr;
    });
    // Without a system bus or a login manager it answers "not locked" by itself.
    services.session = std::make_unique<LogindSessionState>();
    services.clock = &HostClock::nowNanos;
    return services;
}

} // namespace tessul::PlatformServices
