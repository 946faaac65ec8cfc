// The main of a harness built without libFuzzer: runs the harness once on every file
// of the folders and files it is given (its seeds and the regression inputs of past
// findings), and measures each input's peak memory and time. An input that crashes
// fails the run as a crash; one that needs 256 MB or more, or 3 s or more, fails it
// after every input has run. The costliest board a file may hold is among the
// regression inputs, and takes about a second here.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

constexpr double mostMegabytes = 256;

#if defined(__SANITIZE_ADDRESS__)
#define TESSUL_REPLAY_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSUL_REPLAY_HEAP_HOOKS 1
#endif
#endif

#ifdef TESSUL_REPLAY_HEAP_HOOKS
// The sanitizers slow a render about fourfold.
constexpr double mostSeconds = 12;
#else
constexpr double mostSeconds = 3;
#endif

#ifdef TESSUL_REPLAY_HEAP_HOOKS
// AddressSanitizer keeps freed memory in quarantine, so the resident size says little;
// its allocator hooks give the bytes really in use instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*,
                                                                  std::size_t),
                                                         void (*)(const volatile void*));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* p);

std::atomic<std::int64_t> inUse{0};
std::atomic<std::int64_t> highest{0};

void onMalloc(const volatile void*, std::size_t size) {
    const std::int64_t now =
        inUse.fetch_add(static_cast<std::int64_t>(size), std::memory_order_relaxed) +
        static_cast<std::int64_t>(size);
    std::int64_t seen = highest.load(std::memory_order_relaxed);
    while (now > seen && !highest.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}

void onFree(const volatile void* p) {
    if (p != nullptr) {
        inUse.fetch_sub(static_cast<std::int64_t>(__sanitizer_get_allocated_size(p)),
                        std::memory_order_relaxed);
    }
}

struct PeakMemory {
    PeakMemory() { __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree); }
    void start() { highest.store(inUse.load()); }
    double megabytes() const { return static_cast<double>(highest.load() - inUse.load()) / 1e6; }
};
#else
// Without the sanitizer the allocator gives memory back, so the growth of the peak
// resident size (reset through clear_refs) is the input's peak.
std::int64_t statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stoll(line.substr(std::string(field).size()));
        }
    }
    return 0;
}

struct PeakMemory {
    std::int64_t before = 0;
    void start() {
        std::ofstream("/proc/self/clear_refs") << "5";
        before = statusKilobytes("VmRSS:");
    }
    double megabytes() const {
        return static_cast<double>(statusKilobytes("VmHWM:") - before) * 1024 / 1e6;
    }
};
#endif

std::vector<std::filesystem::path> inputsOf(const std::filesystem::path& where) {
    std::vector<std::filesystem::path> out;
    if (std::filesystem::is_directory(where)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(where)) {
            if (entry.is_regular_file()) {
                out.push_back(entry.path());
            }
        }
        std::sort(out.begin(), out.end());
    } else {
        out.push_back(where);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    PeakMemory memory;
    int inputs = 0;
    int over = 0;
    double worstMegabytes = 0;
    double worstSeconds = 0;
    for (int a = 1; a < argc; ++a) {
        for (const std::filesystem::path& file : inputsOf(argv[a])) {
            std::ifstream in(file, std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                                  std::istreambuf_iterator<char>()};
            memory.start();
            const auto begin = std::chrono::steady_clock::now();
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            const double megabytes = memory.megabytes();
            const bool tooMuch = megabytes >= mostMegabytes || seconds >= mostSeconds;
            std::printf("%s %s: %zu bytes, peak %.1f MB, %.3f s\n", tooMuch ? "OVER" : "ok  ",
                        file.string().c_str(), bytes.size(), megabytes, seconds);
            ++inputs;
            over += tooMuch ? 1 : 0;
            worstMegabytes = std::max(worstMegabytes, megabytes);
            worstSeconds = std::max(worstSeconds, seconds);
        }
    }
    std::printf("%d inputs, worst peak %.1f MB, worst time %.3f s; %d over %.0f MB or %.0f s\n",
                inputs, worstMegabytes, worstSeconds, over, mostMegabytes, mostSeconds);
    return inputs > 0 && over == 0 ? 0 : 1;
}
