// The sound engine on the private PulseAudio daemon, through the PulseAudio output.
#include "SoundEngineContract.h"

namespace tessul::test {

INSTANTIATE_TYPED_TEST_SUITE_P(PulseAudio, SoundEngineContract, PulseServer);

} // namespace tessul::test
