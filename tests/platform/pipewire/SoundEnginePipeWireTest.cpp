// The sound engine on a private PipeWire stack, through the native output.
#include "PipeWireServer.h"
#include "platform/pulse/SoundEngineContract.h"

namespace tessul::test {

INSTANTIATE_TYPED_TEST_SUITE_P(PipeWire, SoundEngineContract, PipeWireServer);

} // namespace tessul::test
