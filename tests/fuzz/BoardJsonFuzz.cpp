// Board and stage JSON: reading never fails other than with JsonError, and whatever
// reads is written again and reads back equal.
#include "Harness.h"

#include "core/BoardJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessul;
    const std::string_view text = fuzz::text(data, size);
    std::optional<Board> board;
    try {
        board = BoardJson::decodeBoard(text);
    } catch (const JsonError&) {
    }
    if (board && !(BoardJson::decodeBoard(BoardJson::encodeBoard(*board)) == *board)) {
        fuzz::broken();
    }
    std::optional<StageSpec> stage;
    try {
        stage = BoardJson::decodeStage(text);
    } catch (const JsonError&) {
    }
    if (stage && !(BoardJson::decodeStage(BoardJson::encodeStage(*stage)) == *stage)) {
        fuzz::broken();
    }
    return 0;
}
