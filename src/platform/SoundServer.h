// Which sound server the session's audio runs on, so that the entry can pick the
// output made for it: the native PipeWire output under PipeWire, whose PulseAudio
// clients are held at a 256-frame quantum, and the PulseAudio output otherwise.
#pragma once

namespace tessul {

enum class SoundServer { none, pulseAudio, pipeWire };

// Asks the PulseAudio server of the session (never starting one) for its name, which
// under pipewire-pulse reads "PulseAudio (on PipeWire ...)". Without a PulseAudio
// server, a PipeWire socket that answers ($PIPEWIRE_REMOTE, else "pipewire-0" in
// $PIPEWIRE_RUNTIME_DIR or $XDG_RUNTIME_DIR) means PipeWire. Waits limitMs at most.
SoundServer sessionSoundServer(int limitMs = 1000);

} // namespace tessul
