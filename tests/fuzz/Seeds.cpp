// Writes the seed inputs of every fuzz harness at build time, from the project's own
// boards, files and formats: tessul_fuzz_seeds <folder> makes <folder>/<harness>/...
// Seeds are small, so that fuzzing starts from every form a parser knows.
#include "app/SampleInfo.h"
#include "core/Base64.h"
#include "core/BoardFile.h"
#include "core/BoardJson.h"
#include "core/BuiltInBoards.h"
#include "core/SplitMix64.h"

#include <linux/input.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>

namespace {

using namespace tessul;
namespace fs = std::filesystem;

// Set once by main before any seed is written; every path below is built from it.
fs::path root;

// Puts one seed in the harness's own folder, made on first use; a second seed of the same name
// replaces the first. The length comes from the view, so zero bytes inside a seed are kept.
void write(const std::string& harness, const std::string& name, std::string_view bytes) {
    const fs::path folder = root / harness;
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A view of the vector's memory in the machine's own byte order. It owns nothing: the vector must
// outlive it and must not grow meanwhile.
template <typename T> std::string_view bytesOf(const std::vector<T>& v) {
    return {reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T)};
}

// A decaying 1800 Hz tone over faint noise, starting at frame 0. Time is taken from the rate, so
// the sound is the same at any rate: after 50 ms the envelope is exp(-3), about 0.05. The same
// seed gives the same samples, so the seeds do not change between builds.
std::vector<float> keystroke(std::uint64_t seed, std::size_t frames, double rate) {
    SplitMix64 g(seed);
    std::vector<float> x(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        x[i] =
            static_cast<float>(1e-4 * g.nextInRange(-1, 1) +
                               0.5 * std::exp(-t * 60) * std::sin(2 * std::numbers::pi * 1800 * t));
    }
    return x;
}

// The factory boards, made from pack descriptions shaped like the real packs.
std::vector<Board> factoryBoards() {
    std::vector<BuiltInBoards::PackDescription> packs;
    for (const std::string& id : BuiltInBoards::order()) {
        BuiltInBoards::PackDescription pack{id, "Synthesised by Tessul", {}};
        const std::pair<KeyClass, int> classes[] = {{KeyClass::regular, 12},
                                                    {KeyClass::space, 4},
                                                    {KeyClass::enter, 4},
                                                    {KeyClass::backspace, 4},
                                                    {KeyClass::modifier, 4}};
        for (const auto& [cls, count] : classes) {
            for (int i = 1; i <= count; ++i) {
                char name[64];
                // Gives names such as "deep/regular-01", padded to two digits. %s needs a
                // terminated string, hence the std::string around the class name; that temporary
                // lives until the call has returned.
                std::snprintf(name, sizeof name, "%s/%s-%02d", id.c_str(),
                              std::string(caseName(cls)).c_str(), i);
                pack.files[cls].push_back(name);
            }
        }
        packs.push_back(std::move(pack));
    }
    return BuiltInBoards::make(packs);
}

// A board that uses what a factory board does not: release strokes, body modes, a
// character, soloed, muted and inverted layers, single keys and a pan.
Board richBoard() {
    ChainParams chain;
    // Only two bands are set, so the map is written with some bands absent.
    chain.eq.gains = {{Equalizer::Band::bass, 3.5f}, {Equalizer::Band::click, -2}};
    chain.highPassHz = 45;
    chain.lowPassHz = 12000;
    chain.attackDb = 1;
    chain.sustainDb = -2;
    chain.bodyModes = {DSP::Mode(180, 40, -3), DSP::Mode(420, 12, -9)};
    chain.bodyMix = 0.3;
    chain.damping = 0.2;
    chain.dampingStartMs = 8;
    chain.drive = 0.1;
    chain.pitch = -0.5;
    // One layer draws on a pack sample and a user sample together, so both forms of name stand in
    // one list.
    LayerSpec low(LayerPart::caseKnock, {"deep/regular-01", "user/0A1B2C3D"}, 1.5, -6, -12);
    low.invert = true;
    LayerSpec muted(LayerPart::topOut, {"metal/regular-02"}, 4, 0, 3);
    muted.muted = true;
    SwitchParts sw{SwitchType::clicky, Housing::pom, Lube::none, Spring::long_, true};
    SoundSpec keys("keys", "Keys", "#0A84FF", StrokeSpec({low, muted}, chain),
                   StrokeSpec({LayerSpec(LayerPart::topOut, {"deep/release-01"})}), sw,
                   Character{0.1, -0.2, 0.3, -0.4});
    keys.recordedAs.type = SwitchType::linear;
    keys.variations = 5;
    LayerSpec solo(LayerPart::bottomOut, {"soft/space-01"}, 0, 0, 2);
    solo.solo = true;
    // The counterpart of the sound above: no release and no character, and a soloed layer beside
    // one that is not.
    SoundSpec space("space", "Space", "#FFD60A",
                    StrokeSpec({solo, LayerSpec(LayerPart::click, {"part/click"})}), std::nullopt,
                    SwitchParts{});
    space.press.alignAttacks = false;
    space.variations = 4;
    BuildParts build{CaseMaterial::aluminium, Plate::brass,        Mount::gasket,
                     {Foam::caseFoam},        KeycapMaterial::abs, KeycapProfile::sa};
    // The assignments name sounds by id, so "keys" and "space" here must match the ids given to
    // the two sounds above.
    Board b("mine-rich", "Rich", "every part", "#123456", build, {keys, space},
            {{KeyGroup::alphas, Assignment{.sound = "keys"}},
             {KeyGroup::space, Assignment{.sound = "space", .pan = 0.25}},
             {KeyGroup::function, Assignment{.sound = "keys", .gainDb = -3, .pitch = 0.5}}});
    b.layout = LayoutID::sixtyFive;
    b.stabs = StabParts{StabTuning::stock, 0.4};
    b.character = Character{-0.5, 0.5, 0.25, 0};
    b.keys = {{"49", Assignment{.sound = "keys", .release = ReleaseMode::on}}};
    b.feel = TypingFeel{0.25, 1};
    // The default applies to the whole board, although the sound "space" has no release of its
    // own: the seed holds both forms at once.
    b.releaseByDefault = true;
    b.credits = {"someone"};
    return b;
}

// A source without state: every name under "user/" gives the same 300 frames (6.25 ms at 48 kHz),
// and any other name gives null.
class Samples final : public SampleSource {
public:
    std::shared_ptr<const std::vector<float>> samples(const std::string& name) const override {
        return name.starts_with("user/")
                   ? std::make_shared<const std::vector<float>>(keystroke(3, 300, 48000))
                   : nullptr;
    }
};

void boards() {
    std::vector<Board> all = factoryBoards();
    all.push_back(richBoard());
    // The smallest board: no sounds and no assignments, so its lists are written empty.
    all.push_back(Board("empty", "No sounds", "", "#8E8E93", BuildParts(), {}, {}));
    for (const Board& board : all) {
        // The board JSON and board render harnesses start from the same text, so it is encoded
        // once and written to both folders.
        const std::string text = BoardJson::encodeBoard(board);
        write("board_json", board.id + ".json", text);
        write("board_render", board.id + ".json", text);
    }
    write("board_json", "stage.json", BoardJson::encodeStage(StageSpec{}));

    // Samples has a recording for the first name but returns null for the second, so the encoder
    // meets a listed sample that its source cannot supply.
    write("board_file", "rich.tessul",
          BoardFile::encode(richBoard(), {"user/0A1B2C3D", "deep/regular-01"}, Samples()));
    // Factory boards were put in the list first, so front() is the first of their order. The
    // file's name is fixed and does not follow the board's id.
    write("board_file", "deep.tessul", BoardFile::encode(all.front(), {}, Samples()));
}

void base64() {
    // Seven bytes are two groups of three and one left over, so the text has 12 characters and
    // ends in two padding signs.
    const std::vector<std::uint8_t> pcm = {0x01, 0x00, 0xFF, 0x7F, 0x00, 0x80, 0x10};
    write("base64", "pcm", Base64::encode(pcm));
    // This name and the next count the bytes of the last group, not the padding signs: one byte
    // takes two signs, two bytes take one.
    write("base64", "padded-one", "QQ==");
    write("base64", "padded-two", "QUI=");
    // The previous text with a space put inside, which also makes its length, five, no multiple of
    // four.
    write("base64", "space", "QU I=");
    write("base64", "empty", "");
}

// Each input is the pack's description as JSON, then the file names of its folder, each after a
// zero byte. No audio goes in.
void soundPacks() {
    for (const std::string& id : BuiltInBoards::order()) {
        std::string input =
            R"({"id": ")" + id +
            R"(", "name": "Pack", "character": "c", "credit": "Synthesised by Tessul"})";
        for (const char* name : {"regular-01.wav", "regular-02.wav", "space-01.wav",
                                 "release-01.wav", "modifier-01.wav", "notes.txt"}) {
            // Added as a single character: a zero byte inside a literal would end the literal when
            // it is appended.
            input += '\0';
            input += name;
        }
        write("sound_pack", id, input);
    }
    // A pack with a space press but no regular one. The std::string has to stand first, so that +
    // joins text and does not move a pointer.
    write("sound_pack", "no-regular",
          std::string(R"({"id":"x","name":"X","character":"","credit":""})") + '\0' +
              "space-01.wav");
}

void audioFiles() {
    struct Form {
        const char* name;
        int format;
        int rate;
        int channels;
    };
    const Form forms[] = {
        {"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1},
        {"float-stereo.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2},
        {"pcm24.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 96000, 1},
        {"pcm16.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, 2},
        {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 48000, 1},
        {"ulaw.au", SF_FORMAT_AU | SF_FORMAT_ULAW, 8000, 1},
        {"pcm8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 16000, 1},
    };
    for (const Form& f : forms) {
        // 20 ms of sound at any rate: 960 frames at 48000, 441 at 22050, 160 at 8000.
        const std::size_t frames = static_cast<std::size_t>(f.rate) / 50;
        const std::vector<float> mono = keystroke(1, frames, f.rate);
        std::vector<float> interleaved;
        for (float x : mono) {
            // Repeats the value once for each channel, so a stereo file has the same sound on both
            // sides: 882 frames at 44100 become 1764 floats.
            interleaved.insert(interleaved.end(), static_cast<std::size_t>(f.channels), x);
        }
        SF_INFO info{};
        info.samplerate = f.rate;
        info.channels = f.channels;
        info.format = f.format;
        const fs::path folder = root / "audio_file";
        // libsndfile opens the path itself, so this seed does not pass through write() and its
        // folder has to be made here.
        fs::create_directories(folder);
        SNDFILE* file = sf_open((folder / f.name).c_str(), SFM_WRITE, &info);
        // A form that cannot be opened for writing ends the program with status 1, so the build
        // step fails instead of leaving that format without a seed. There is no handle yet, so
        // sf_strerror takes null to report the failed open.
        if (file == nullptr) {
            std::fprintf(stderr, "cannot write %s: %s\n", f.name, sf_strerror(nullptr));
            std::exit(1);
        }
        // Counts frames, not floats: for two channels it reads twice as many values from the
        // buffer.
        sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(frames));
        sf_close(file);
    }
}

void sampleIndex() {
    const SampleInfo infos[] = {{"user/0A1B2C3D", "Desk 1", LayerPart::bottomOut, "Yours", false},
                                {"user/FFFF0000", "Clack", LayerPart::click, "Yours", false}};
    // Made as an array from the start, since the index is a list at its top level.
    nlohmann::json index = nlohmann::json::array();
    for (const SampleInfo& info : infos) {
        index.push_back(toJson(info));
    }
    write("sample_index", "two.json", index.dump());
    write("sample_index", "empty.json", "[]");
}

void evdev() {
    // The harness takes the first KEY_CNT / 8 bytes as the kernel's key state and the rest as
    // records, so the state has to come first and be complete.
    std::vector<std::uint8_t> input(KEY_CNT / 8, 0);
    // Lowest bit first, as the harness unpacks it. KEY_A is 30, so this sets bit 6 of byte 3: A is
    // held.
    input[KEY_A / 8] |= 1 << (KEY_A % 8);
    // The harness's clock starts at 5 s and moves on 1 ms a record, so stamps of 4 s and 5 s are
    // never in its future.
    const auto record = [&](std::uint16_t type, std::uint16_t code, std::int32_t value, long sec) {
        input_event e{};
        e.input_event_sec = sec;
        e.type = type;
        e.code = code;
        e.value = value;
        const auto* p = reinterpret_cast<const std::uint8_t*>(&e);
        // Appends the struct as it lies in memory, which is how the harness copies it out; seeds
        // therefore suit only a machine with the same input_event layout.
        input.insert(input.end(), p, p + sizeof e);
    };
    record(EV_MSC, MSC_SCAN, 30, 4);
    record(EV_KEY, KEY_A, 1, 4);
    record(EV_SYN, SYN_REPORT, 0, 4);
    // Value 2 is the kernel's autorepeat of a held key, neither a press nor a release.
    record(EV_KEY, KEY_A, 2, 4);
    record(EV_KEY, KEY_LEFTSHIFT, 1, 4);
    // Tells the reader that events were lost. By evdev's rules those up to the next SYN_REPORT are
    // void and the key state is asked for again: here the leading bits, with A down and shift up.
    record(EV_SYN, SYN_DROPPED, 0, 4);
    record(EV_KEY, KEY_LEFTSHIFT, 0, 4);
    record(EV_SYN, SYN_REPORT, 0, 4);
    record(EV_KEY, KEY_A, 0, 5);
    record(EV_SYN, SYN_REPORT, 0, 5);
    write("evdev", "typing", bytesOf(input));
}

void slicer() {
    for (double rate : {8000.0, 48000.0}) {
        // Two keystrokes in a quiet room, 150 ms apart.
        std::vector<float> x = keystroke(5, static_cast<std::size_t>(rate * 0.4), rate);
        SplitMix64 g(9);
        // The buffer is 0.4 s long, 3200 samples at 8000 Hz, and each of them is written anew
        // here.
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            // The bursts begin just after 0.05 s and 0.2 s and fall as exp(-200 t). When the
            // second starts, the first is down to exp(-30), so near-silence lies between them.
            x[i] = static_cast<float>(
                1e-4 * g.nextInRange(-1, 1) +
                (t > 0.05 ? 0.5 * std::exp(-(t - 0.05) * 200) * g.nextInRange(-1, 1) : 0) +
                (t > 0.2 ? 0.4 * std::exp(-(t - 0.2) * 200) * g.nextInRange(-1, 1) : 0));
        }
        // The input starts with the rate as the raw bytes of a double, and the float samples
        // follow directly.
        std::string input(sizeof rate, '\0');
        std::memcpy(input.data(), &rate, sizeof rate);
        input += bytesOf(x);
        write("slicer", "typing-" + std::to_string(static_cast<int>(rate)), input);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tessul_fuzz_seeds <folder>\n");
        return 2;
    }
    root = argv[1];
    // Deletes the whole folder named on the command line, so that seeds of an earlier run do not
    // linger; it must be a folder kept for seeds alone. A folder that does not exist yet is no
    // error.
    fs::remove_all(root);
    // The writers share only `root` and fill separate folders, so their order does not matter.
    boards();
    base64();
    soundPacks();
    audioFiles();
    sampleIndex();
    evdev();
    slicer();
    return 0;
}
