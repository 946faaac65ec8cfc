#include "app/platform/AudioFiles.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <vector>

namespace tessul {
namespace {

constexpr double step = 1.0 / 32767.0;

// A file written by libsndfile directly, in any rate, channel count and encoding.
void writeFile(const std::filesystem::path& path, int format, int rate,
               const std::vector<std::vector<float>>& channels) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = static_cast<int>(channels.size());
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    const std::size_t frames = channels[0].size();
    std::vector<float> interleaved;
    for (std::size_t i = 0; i < frames; ++i) {
        for (const auto& c : channels) {
            interleaved.push_back(c[i]);
        }
    }
    sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
}

std::vector<float> sine(std::size_t frames, double hz, double rate, double amplitude) {
    std::vector<float> out(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        out[i] = static_cast<float>(
            amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    }
    return out;
}

double rms(const std::vector<float>& v, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += static_cast<double>(v[i]) * static_cast<double>(v[i]);
    }
    return std::sqrt(sum / static_cast<double>(to - from));
}

class AudioFilesTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    std::filesystem::path at(const char* name) const { return folder.path() / name; }
};

TEST_F(AudioFilesTest, WrittenWavReadsBackWithinOneStepAndClipsBeyondFullScale) {
    std::vector<float> samples = sine(4800, 440, 48000, 0.9);
    samples.insert(samples.end(), {1.0f, -1.0f, 1.5f, -2.0f, 40.0f, 0.0f, 0.25f});
    const auto bytes = AudioFiles::encodeWAV(samples);
    ASSERT_TRUE(bytes);
    std::ofstream(at("s.wav"), std::ios::binary) << *bytes;

    SF_INFO info{};
    SNDFILE* check = sf_open(at("s.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(check, nullptr);
    sf_close(check);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(info.samplerate, 48000);
    EXPECT_EQ(info.channels, 1);

    const auto back = AudioFiles::read(at("s.wav"));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float expected = std::clamp(samples[i], -1.0f, 1.0f);
        ASSERT_NEAR((*back)[i], expected, step * 1.01) << "frame " << i << " wrote " << samples[i];
    }
}

TEST_F(AudioFilesTest, StereoAt44100IsReadAsItsLeftChannelAt48000) {
    const auto left = sine(44'100, 1000, 44'100, 0.5);
    const std::vector<float> right(44'100, 0.0f);
    writeFile(at("stereo.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44'100, {left, right});
    const auto back = AudioFiles::read(at("stereo.wav"));
    ASSERT_TRUE(back);
    EXPECT_GE(back->size(), 47'900u);
    EXPECT_LE(back->size(), 48'064u);
    EXPECT_NEAR(rms(*back, 1000, 47'000), 0.5 / std::numbers::sqrt2, 0.01);
}

TEST_F(AudioFilesTest, StereoAt48000KeepsItsLengthAndLeftChannel) {
    const auto left = sine(1000, 300, 48000, 0.5);
    const auto right = sine(1000, 700, 48000, -0.25);
    writeFile(at("stereo.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 48000, {left, right});
    const auto back = AudioFiles::read(at("stereo.flac"));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), left.size());
    for (std::size_t i = 0; i < left.size(); ++i) {
        ASSERT_NEAR((*back)[i], left[i], 1e-6) << i;
    }
}

// A 16-bit mono WAV file whose header claims `rate`, written at 48 kHz and patched
// afterwards, so that no writer stands between the test and any rate.
void writeWavClaiming(const std::filesystem::path& path, std::uint32_t rate, std::size_t frames) {
    writeFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, {sine(frames, 440, 48000, 0.5)});
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(24);
    for (std::uint32_t field : {rate, rate * 2}) { // the rate, then bytes per second
        for (int b = 0; b < 4; ++b) {
            file.put(static_cast<char>((field >> (8 * b)) & 0xFF));
        }
    }
}

TEST_F(AudioFilesTest, OnlyRecordingRatesAndAtMostTenMinutesAt48kHzAreRead) {
    struct Case {
        std::uint32_t rate;
        bool reads;
    };
    for (const Case c : {Case{1, false}, Case{7999, false}, Case{8000, true}, Case{44'100, true},
                         Case{768'000, true}, Case{768'001, false}, Case{4'000'000, false}}) {
        const auto path = at("claims.wav");
        writeWavClaiming(path, c.rate, 4000);
        const auto back = AudioFiles::read(path);
        ASSERT_EQ(back.has_value(), c.reads) << c.rate;
        if (back) {
            EXPECT_NEAR(static_cast<double>(back->size()), 4000.0 * 48000 / c.rate, 64) << c.rate;
        }
    }

    // Silence compresses to almost nothing, so a long file is small on disk: one frame
    // past ten minutes at 8 kHz is refused, twenty seconds read.
    const auto silence = [&](const char* name, std::size_t frames) {
        SF_INFO info{};
        info.samplerate = 8000;
        info.channels = 1;
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(at(name).c_str(), SFM_WRITE, &info);
        const std::vector<float> block(8000, 0.0f);
        for (std::size_t done = 0; done < frames; done += block.size()) {
            sf_writef_float(file, block.data(),
                            static_cast<sf_count_t>(std::min(block.size(), frames - done)));
        }
        sf_close(file);
        return at(name);
    };
    EXPECT_FALSE(AudioFiles::read(silence("long.flac", 600 * 8000 + 1)));
    const auto twenty = AudioFiles::read(silence("twenty.flac", 20 * 8000));
    ASSERT_TRUE(twenty);
    EXPECT_NEAR(static_cast<double>(twenty->size()), 20.0 * 48000, 64);
}

TEST_F(AudioFilesTest, TheHeaderTellsTheLengthAndABoundedReadGivesTheStartOfAnyLength) {
    const auto tone = sine(3 * 44'100, 500, 44'100, 0.5);
    writeFile(at("tone.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44'100, {tone, tone});
    writeFile(at("tone48.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000,
              {sine(48000, 500, 48000, 0.5)});
    std::ofstream(at("notes.txt")) << "not a sound\n";
    writeFile(at("one-hertz.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, {{0.25f, 0.25f}});
    EXPECT_EQ(AudioFiles::headerSeconds(at("tone.wav")), 3.0);
    EXPECT_EQ(AudioFiles::headerSeconds(at("tone48.flac")), 1.0);
    EXPECT_FALSE(AudioFiles::headerSeconds(at("notes.txt")));
    EXPECT_FALSE(AudioFiles::headerSeconds(at("one-hertz.wav")));
    EXPECT_FALSE(AudioFiles::readFirst(at("notes.txt"), 1));

    // The first half second is what the whole read gives, resampled or not.
    for (const char* name : {"tone.wav", "tone48.flac"}) {
        const auto whole = AudioFiles::read(at(name));
        const auto first = AudioFiles::readFirst(at(name), 0.5);
        ASSERT_TRUE(whole && first) << name;
        ASSERT_EQ(first->size(), 24000u) << name;
        for (std::size_t i = 0; i < first->size(); ++i) {
            ASSERT_NEAR((*first)[i], (*whole)[i], 1e-5) << name << " frame " << i;
        }
        EXPECT_EQ(AudioFiles::readFirst(at(name), 60)->size(), whole->size()) << name;
    }

    // Eleven minutes of silence at 8 kHz: too long to read whole, not to read the start of.
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(at("long.flac").c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    const std::vector<float> block(8000, 0.0f);
    for (int second = 0; second < 660; ++second) {
        sf_writef_float(file, block.data(), 8000);
    }
    sf_close(file);
    EXPECT_EQ(AudioFiles::headerSeconds(at("long.flac")), 660.0);
    EXPECT_FALSE(AudioFiles::read(at("long.flac")));
    const auto start = AudioFiles::readFirst(at("long.flac"), 120);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->size(), 120u * 48000);
}

TEST_F(AudioFilesTest, WhatIsNoAudioGivesNoBuffer) {
    std::ofstream(at("notes.txt")) << "not a sound\n";
    std::ofstream(at("zero.wav")).flush();
    writeFile(at("empty.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, {{}});
    std::filesystem::create_directory(at("folder.wav"));
    // 200 kB whose header claims 1 Hz: at 48 kHz that is more frames than a buffer counts.
    writeFile(at("one-hertz.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1,
              {std::vector<float>(100'000, 0.25f)});
    for (const char* name :
         {"notes.txt", "zero.wav", "empty.wav", "folder.wav", "missing.wav", "one-hertz.wav"}) {
        EXPECT_FALSE(AudioFiles::read(at(name))) << name;
    }
}

TEST_F(AudioFilesTest, TheReadableExtensionsNameFormatsThatReadAndLeaveOutHeaderlessOnes) {
    const std::vector<std::string> extensions = AudioFiles::readableExtensions();
    EXPECT_TRUE(std::is_sorted(extensions.begin(), extensions.end()));
    EXPECT_EQ(std::adjacent_find(extensions.begin(), extensions.end()), extensions.end());
    EXPECT_EQ(std::find(extensions.begin(), extensions.end(), "raw"), extensions.end());
    const std::pair<const char*, int> formats[] = {
        {"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
        {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    };
    for (const auto& [extension, format] : formats) {
        SCOPED_TRACE(extension);
        EXPECT_NE(std::find(extensions.begin(), extensions.end(), extension), extensions.end());
        const auto file = at((std::string("take.") + extension).c_str());
        writeFile(file, format, 48000, {sine(4800, 440, 48000, 0.5)});
        EXPECT_TRUE(AudioFiles::read(file));
    }
}

} // namespace
} // namespace tessul
