// The costliest board a file may hold (tests/support/WorstBoard.h), made of the
// factory packs' recordings and carrying as much audio of them as a file may: read
// from its file and rendered whole on eight cores, as a start-up with it as the
// current board does. Prints the process's peak resident size over both (the packs'
// recordings and the file's bytes included) and how far it rose above the size before
// reading, the render's wall and CPU time, and the size of the bank it made (MB are
// MiB here). The peak is the whole process's: run it alone, with
// --benchmark_filter=WorstLegalBoard, for the figure of a start.
#include "EmptyHome.h"
#include "app/RenderService.h"
#include "app/SampleLibrary.h"
#include "core/BoardFile.h"
#include "core/SoundPack.h"
#include "support/WorstBoard.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tessul;

double statusMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stod(line.substr(std::string(field).size())) / 1024;
        }
    }
    return 0;
}

// Of every thread of the process.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The packs' recordings, with the file's own samples in front of them, as the sample
// library holds them after an import.
class WithEmbedded final : public SampleSource {
public:
    WithEmbedded(const SampleSource& packs, std::map<std::string, std::vector<float>> embedded)
        : packs_(packs) {
        for (auto& [name, samples] : embedded) {
            embedded_[name] = std::make_shared<const std::vector<float>>(std::move(samples));
        }
    }
    std::shared_ptr<const std::vector<float>> samples(const std::string& name) const override {
        const auto it = embedded_.find(name);
        return it != embedded_.end() ? it->second : packs_.samples(name);
    }

private:
    const SampleSource& packs_;
    std::map<std::string, std::shared_ptr<const std::vector<float>>> embedded_;
};

struct WorstFile {
    WorstFile() {
        bench::inEmptyHome([this] {
            library = std::make_unique<SampleLibrary>(SoundPack::all(TESSUL_PACKS_DIR));
        });
        std::vector<std::string> recordings;
        for (const SampleInfo& info : library->infos()) {
            if (info.builtIn && !info.id.starts_with("part/")) {
                recordings.push_back(info.id);
            }
        }
        if (recordings.empty()) {
            std::abort(); // the packs are written by the build
        }
        // Each embedded sample is the recordings end to end, as long as a file allows.
        const std::vector<std::string> names = test::worstEmbeddedNames();
        std::map<std::string, std::vector<float>> embedded;
        std::size_t next = 0;
        for (const std::string& name : names) {
            std::vector<float>& samples = embedded[name];
            while (samples.size() < BoardFile::maxSampleFrames) {
                const auto recording = library->samples(recordings[next++ % recordings.size()]);
                samples.insert(samples.end(), recording->begin(), recording->end());
            }
            samples.resize(BoardFile::maxSampleFrames);
        }
        bytes = BoardFile::encode(test::worstBoard(recordings, names), names,
                                  WithEmbedded(*library, std::move(embedded)));
    }
    std::unique_ptr<SampleLibrary> library;
    std::string bytes;
};

void BM_WorstLegalBoard(benchmark::State& state) {
    const WorstFile file;
    for (auto _ : state) {
        // What earlier iterations and benchmarks freed is given back first, so that
        // the resident size holds only what is in use.
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const double before = statusMegabytes("VmRSS:");
        BoardFile::Contents contents = BoardFile::decode(file.bytes);
        const WithEmbedded source(*file.library, std::move(contents.samples));
        const double cpu = cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const auto bank = RenderService::build(contents.board, source, 8);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["cpu s"] = cpuSeconds() - cpu;
        state.counters["render s"] = wall;
        const double peak = statusMegabytes("VmHWM:");
        state.counters["peak MB"] = peak;
        state.counters["rise MB"] = peak - before;
        std::size_t frames = 0;
        for (const auto& [key, pool] : bank->pools()) {
            for (const Sample& s : pool) {
                frames += static_cast<std::size_t>(s.length);
            }
        }
        state.counters["bank MB"] = static_cast<double>(frames * sizeof(float)) / (1 << 20);
        state.counters["file MB"] = static_cast<double>(file.bytes.size()) / (1 << 20);
        state.SetIterationTime(wall);
    }
}
BENCHMARK(BM_WorstLegalBoard)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
