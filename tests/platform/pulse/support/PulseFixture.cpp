// The CTest fixture of the real-server tests: `start` runs a private daemon with the
// null sinks the tests use and leaves it running; `stop` ends it. Without a
// pulseaudio binary both do nothing (the tests skip), unless CI=true.
#include "PulseDaemon.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    using tessul::test::PulseDaemon;
    const std::string verb = argc > 1 ? argv[1] : "";
    if (!PulseDaemon::binary()) {
        std::fprintf(stderr, "pulseaudio is not installed%s\n",
                     PulseDaemon::required() ? " (required under CI)" : ": the tests skip");
        return PulseDaemon::required() ? 1 : 0;
    }
    PulseDaemon daemon(PulseDaemon::fixtureDir());
    if (verb == "start") {
        daemon.stopRecorded();
        const bool ok = daemon.start(
            {
                "sink_name=out rate=48000 format=float32le channels=2",
                "sink_name=phones rate=48000 format=float32le channels=2 "
                "sink_properties=device.form_factor=headphone",
                "sink_name=bt rate=48000 format=float32le channels=2 "
                "sink_properties=device.bus=bluetooth",
                // What is played into these two is heard by the microphones on
                // their monitors.
                "sink_name=mic44 rate=44100 format=float32le channels=2 norewinds=1",
                "sink_name=mic48 rate=48000 format=float32le channels=1 norewinds=1",
                "module-virtual-source source_name=mic44.in master=mic44.monitor",
                "module-virtual-source source_name=mic48.in master=mic48.monitor",
                // A silent microphone.
                "module-null-source source_name=mic rate=48000 channels=1",
            },
            true);
        if (!ok) {
            std::fprintf(stderr, "the private daemon did not start; see %s/daemon.log\n",
                         PulseDaemon::fixtureDir().c_str());
        }
        return ok ? 0 : 1;
    }
    if (verb == "stop") {
        daemon.stopRecorded();
        return 0;
    }
    std::fprintf(stderr, "usage: %s start|stop\n", argv[0]);
    return 2;
}
