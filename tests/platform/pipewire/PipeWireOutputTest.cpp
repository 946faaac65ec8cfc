// The output contract on a private PipeWire stack, through the native output.
#include "PipeWireServer.h"
#include "platform/pulse/AudioOutputContract.h"

namespace tessul::test {

INSTANTIATE_TYPED_TEST_SUITE_P(PipeWire, AudioOutputContract, PipeWireServer);

} // namespace tessul::test
