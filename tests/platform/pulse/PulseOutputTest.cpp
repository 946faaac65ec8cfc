// The output contract on the private PulseAudio daemon.
#include "AudioOutputContract.h"

namespace tessul::test {

INSTANTIATE_TYPED_TEST_SUITE_P(PulseAudio, AudioOutputContract, PulseServer);

} // namespace tessul::test
