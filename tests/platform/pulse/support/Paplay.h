// Sound played into one sink of a test's daemon by paplay, in the background, as
// another application would; and float WAV files to play, made from samples.
#pragma once

#include <signal.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace tessul::test {

// Writes `interleaved` frames as a 32-bit float WAV file; false when it cannot.
inline bool writeFloatWav(const std::filesystem::path& file, int rate, int channels,
                          const std::vector<float>& interleaved) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (out == nullptr) {
        return false;
    }
    const auto frames =
        static_cast<sf_count_t>(interleaved.size() / static_cast<std::size_t>(channels));
    const bool ok = sf_writef_float(out, interleaved.data(), frames) == frames;
    return sf_close(out) == 0 && ok;
}

class Paplay {
public:
    // Starts playing `file` on the sink `device` of the daemon this process uses.
    Paplay(const std::filesystem::path& file, const std::string& device) {
        std::string program = "paplay";
        std::string deviceArg = "--device=" + device;
        std::string path = file.string();
        char* argv[] = {program.data(), deviceArg.data(), path.data(), nullptr};
        if (posix_spawnp(&pid_, "paplay", nullptr, nullptr, argv, environ) != 0) {
            pid_ = -1;
        }
    }
    ~Paplay() {
        if (running()) {
            ::kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    Paplay(const Paplay&) = delete;
    Paplay& operator=(const Paplay&) = delete;

    bool started() const { return pid_ > 0; }
    // Whether it still plays.
    bool running() {
        if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
        }
        return pid_ > 0;
    }

private:
    pid_t pid_ = -1;
};

} // namespace tessul::test
