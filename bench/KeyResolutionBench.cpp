// One key event's lookups as the key path makes them: the key's group, its sound and
// combined assignment on the board (the sound by reference), its pan from the layout
// the model keeps built, and its fixed detune. It counts the allocations made on the
// way, which must be none.
#include "core/Board.h"
#include "core/KeyLayout.h"
#include "support/AllocationGuard.h"

#include <benchmark/benchmark.h>

namespace tessul {
namespace {

Board factoryLikeBoard() {
    std::vector<SoundSpec> sounds;
    for (const char* id : {"keys", "space", "enter", "backspace", "mods"}) {
        StrokeSpec press({LayerSpec(LayerPart::bottomOut, {std::string("deep/") + id + "-1",
                                                           std::string("deep/") + id + "-2"}),
                          LayerSpec(LayerPart::click, {"part/click"})});
        StrokeSpec release({LayerSpec(LayerPart::topOut, {"deep/release-1"})});
        sounds.emplace_back(id, id, "#8E8E93", press, release, SwitchParts());
    }
    std::map<KeyGroup, Assignment> groups;
    for (KeyGroup g : allCases<KeyGroup>()) {
        groups[g] = Assignment{.sound = "keys"};
    }
    groups[KeyGroup::space].sound = "space";
    groups[KeyGroup::enter].sound = "enter";
    groups[KeyGroup::backspace].sound = "backspace";
    groups[KeyGroup::modifiers] = Assignment{.sound = "mods", .gainDb = -2};
    groups[KeyGroup::function] = Assignment{.sound = "keys", .gainDb = -3, .pitch = 0.5};
    Board b("deep", "Deep", "", "#8E8E93", BuildParts(), std::move(sounds), std::move(groups));
    b.layout = LayoutID::full;
    b.keys["0"] = Assignment{.gainDb = 1, .pan = -0.5};
    return b;
}

void BM_ResolveKeyEvent(benchmark::State& state) {
    const Board board = factoryLikeBoard();
    const KeyboardLayout built = layout(board.layout);
    const std::int64_t codes[] = {0, 49, 36, 56, 124, 96, 76, 14};
    std::size_t i = 0;
    const auto counts = test::whileArmed([&] {
        for (auto _ : state) {
            std::int64_t code = codes[i++ % std::size(codes)];
            benchmark::DoNotOptimize(keyGroupOf(code));
            auto resolved = board.resolveKey(code);
            float pan = resolved->pan ? static_cast<float>(*resolved->pan)
                                      : KeyLayout::pan(code, 0.6f, built);
            float rate = KeyLayout::rate(code);
            benchmark::DoNotOptimize(resolved);
            benchmark::DoNotOptimize(pan);
            benchmark::DoNotOptimize(rate);
        }
    });
    state.counters["allocations"] = static_cast<double>(counts.allocations);
}
BENCHMARK(BM_ResolveKeyEvent);

// The same with the sound and its id copied out and the layout built anew, as a
// value resolution costs.
void BM_ResolveKeyEventByValue(benchmark::State& state) {
    const Board board = factoryLikeBoard();
    const std::int64_t codes[] = {0, 49, 36, 56, 124, 96, 76, 14};
    std::size_t i = 0;
    for (auto _ : state) {
        std::int64_t code = codes[i++ % std::size(codes)];
        auto resolved = board.resolve(code);
        float pan = resolved->assignment.pan ? static_cast<float>(*resolved->assignment.pan)
                                             : KeyLayout::pan(code, 0.6f, layout(board.layout));
        benchmark::DoNotOptimize(resolved);
        benchmark::DoNotOptimize(pan);
    }
}
BENCHMARK(BM_ResolveKeyEventByValue);

// What building the layout costs; the model builds each one once.
void BM_FullLayout(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(layout(LayoutID::full));
    }
}
BENCHMARK(BM_FullLayout);

} // namespace
} // namespace tessul
