#include "core/Renderer.h"
#include "core/DSP.h"
#include "core/Parts.h"
#include "core/SamplerCore.h"
#include "core/SyntheticSamples.h"
#include "core/VoiceBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tessul {
namespace {

using Band = Equalizer::Band;
using testing::keystroke;
using testing::SyntheticSamples;

// A chain with no filter stage at all, so that a render shows the mix itself.
ChainParams bare() {
    ChainParams c;
    c.highPassHz = 0;
    return c;
}

// Builds a sound without a release stroke whose wanted switch equals the recorded one, so its
// parts change nothing until a test edits one side. The id "s1" returns in the voice bank keys of
// the last test.
SoundSpec soundOf(std::vector<LayerSpec> layers, ChainParams chain = ChainParams::neutral()) {
    return SoundSpec("s1", "Sound", "#8E8E93", StrokeSpec(std::move(layers), std::move(chain)),
                     std::nullopt, SwitchParts{});
}

// Both builds are the default one, there are no stabilisers and the board's character is flat, so
// the effective chain comes from the sound alone. The final false makes it a press job.
RenderJob jobOf(SoundSpec sound, double variation = 0.5) {
    return RenderJob(std::move(sound), BuildParts{}, BuildParts{}, std::nullopt, Character{},
                     variation, false);
}

// Several names are alternatives for one layer, of which each variant plays one. An empty list
// gives a layer without sound.
LayerSpec layer(std::vector<std::string> names, double offsetMs = 0) {
    return LayerSpec(LayerPart::bottomOut, std::move(names), offsetMs);
}

// Mean level of the first n samples in decibels. The caller must pass an n above zero and no
// larger than the buffer, since neither is checked.
double rmsDb(const std::vector<float>& b, std::size_t n) {
    double s = 0;
    for (std::size_t i = 0; i < n; ++i) {
        s += static_cast<double>(b[i]) * static_cast<double>(b[i]);
    }
    return 10 * std::log10(s / static_cast<double>(n));
}

double peakOf(const std::vector<float>& b) {
    double p = 0;
    for (float x : b) {
        p = std::max(p, std::fabs(static_cast<double>(x)));
    }
    return p;
}

// GoogleTest builds a new fixture for each test, so samples added and names noted in one test do
// not reach another. The three "part/" names are those under which the renderer looks for its
// extra layers.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        library.add("a", keystroke(1));
        library.add("b", keystroke(2, 300, 900));
        library.add("c", keystroke(3, 600, 2600));
        library.add("click", keystroke(4, 100, 5000, 0.2));
        library.add("part/click", keystroke(5, 50, 4000, 0.5));
        library.add("part/spring", keystroke(6, 50, 3200, 0.5));
        library.add("part/rattle", keystroke(7, 50, 6000, 0.5));
    }
    SyntheticSamples library;
};

// ---- the effective chain

TEST_F(RendererTest, EqualPartsAndNoCharacterKeepTheChainButClampItsAmounts) {
    ChainParams chain;
    chain.eq.gains = {{Band::bass, 3}, {Band::clack, -2}};
    chain.attackDb = 1.5;
    chain.bodyModes = {{480, 40, -2}};
    chain.bodyMix = 1.5;
    chain.damping = -0.2;
    chain.drive = 2;
    chain.pitch = 0.25;
    const auto eff = Renderer::effective(jobOf(soundOf({layer({"a"})}, chain)));
    for (Band band : allCases<Band>()) {
        EXPECT_EQ(eff.chain.eq[band], chain.eq[band]) << caseName(band);
    }
    EXPECT_EQ(eff.chain.attackDb, 1.5);
    EXPECT_EQ(eff.chain.bodyModes, chain.bodyModes);
    // Mix, damping and drive are held between 0 and 1, so 1.5, -0.2 and 2 become 1, 0 and 1. The
    // band gains, attack and pitch above are within their bounds and pass unchanged.
    EXPECT_EQ(eff.chain.bodyMix, 1);
    EXPECT_EQ(eff.chain.damping, 0);
    EXPECT_EQ(eff.chain.drive, 1);
    EXPECT_EQ(eff.chain.pitch, 0.25);
    EXPECT_EQ(eff.chain.highPassHz, chain.highPassHz);
    EXPECT_EQ(eff.chain.dampingStartMs, chain.dampingStartMs);
    EXPECT_TRUE(eff.extra.empty());
}

TEST_F(RendererTest, AClickySwitchOverALinearRecordingAddsAClickLayer) {
    SoundSpec sound = soundOf({layer({"a"})});
    sound.switchParts.type = SwitchType::clicky;
    const auto eff = Renderer::effective(jobOf(sound));
    ASSERT_EQ(eff.extra.size(), 1u);
    EXPECT_EQ(eff.extra[0].part, LayerPart::click);
    EXPECT_EQ(eff.extra[0].samples, std::vector<std::string>{"part/click"});
    EXPECT_EQ(eff.extra[0].gainDb, -8);
    EXPECT_EQ(eff.extra[0].offsetMs, 0);
    EXPECT_FALSE(eff.extra[0].solo || eff.extra[0].muted || eff.extra[0].invert);
    // Only the difference from the recorded switch is applied: the clicky type asks for 3 dB more
    // click and 2 dB more attack than the linear one.
    EXPECT_EQ(eff.chain.eq[Band::click], 3);
    EXPECT_EQ(eff.chain.attackDb, 2);

    sound.switchParts.type = SwitchType::linear;
    const auto back = Renderer::effective(jobOf(sound));
    EXPECT_TRUE(back.extra.empty());
    EXPECT_EQ(back.chain.eq[Band::click], 0);
    EXPECT_EQ(back.chain.attackDb, 0);

    // A dry switch recorded with its spring ping and configured lubed asks for no
    // extra ping; one recorded lubed and configured dry does.
    sound.switchParts.lube = Lube::light;
    // The lubed ping of -24 dB is quieter than the recorded -16, and a layer can only add sound,
    // so nothing is added.
    EXPECT_TRUE(Renderer::effective(jobOf(sound)).extra.empty());
    sound.recordedAs.lube = Lube::light;
    sound.switchParts.lube = Lube::none;
    const auto ping = Renderer::effective(jobOf(sound));
    ASSERT_EQ(ping.extra.size(), 1u);
    EXPECT_EQ(ping.extra[0].part, LayerPart::spring);
    EXPECT_EQ(ping.extra[0].offsetMs, 3);
    // The layer gets the full level of the dry switch, not the 8 dB by which it exceeds the
    // recorded one.
    EXPECT_EQ(ping.extra[0].gainDb, -16);
}

TEST_F(RendererTest, ReleaseJobsHaveNoExtraLayersAndNoReleaseStrokeMeansNeutral) {
    SoundSpec sound = soundOf({layer({"a"})});
    sound.switchParts.type = SwitchType::clicky;
    RenderJob job = jobOf(sound);
    // The clicky switch and the full stock rattle would each add a layer to a press, which makes
    // the empty list below a real check of the release rule.
    job.stabs = StabParts{.tuning = StabTuning::stock, .rattle = 1};
    job.isRelease = true;
    EXPECT_EQ(Renderer::effective(job), (Renderer::Effective{ChainParams::neutral(), {}}));
    EXPECT_TRUE(Renderer::render(job, Velocity::medium, 0, library, 1).empty());

    ChainParams releaseChain = bare();
    releaseChain.drive = 0.3;
    job.sound.release = StrokeSpec({layer({"b"})}, releaseChain);
    const auto eff = Renderer::effective(job);
    EXPECT_TRUE(eff.extra.empty());
    EXPECT_EQ(eff.chain.drive, 0.3);
    // Clears the noted names, so that the list below holds this render only. It shows that neither
    // the press layer "a" nor a part sample was fetched.
    library.forget();
    EXPECT_FALSE(Renderer::render(job, Velocity::medium, 0, library, 1).empty());
    EXPECT_EQ(library.asked(), std::vector<std::string>{"b"});
}

TEST_F(RendererTest, StabilisedJobsGetTheRattleLayerAboveAHundredthOfRattle) {
    RenderJob job = jobOf(soundOf({layer({"a"})}));
    job.stabs = StabParts{.tuning = StabTuning::tuned, .rattle = 0.15};
    const auto eff = Renderer::effective(job);
    ASSERT_EQ(eff.extra.size(), 1u);
    EXPECT_EQ(eff.extra[0].part, LayerPart::rattle);
    EXPECT_EQ(eff.extra[0].samples, std::vector<std::string>{"part/rattle"});
    EXPECT_EQ(eff.extra[0].offsetMs, 8);
    EXPECT_NEAR(eff.extra[0].gainDb, -46.478, 0.001);
    // The limit itself is excluded: rattle must be above 0.01, not equal to it.
    job.stabs->rattle = 0.01;
    EXPECT_TRUE(Renderer::effective(job).extra.empty());
}

TEST_F(RendererTest, RingDifferenceAddsTheBuildsModesOrDamping) {
    RenderJob job = jobOf(soundOf({layer({"a"})}));
    job.sound.press.chain.bodyModes = {{100, 10, 0}};
    job.sound.press.chain.bodyMix = 0.8;
    job.sound.press.chain.damping = 0.1;
    job.build.plate = Plate::brass; // rings 0.5 more than the recorded fr4
    auto eff = Renderer::effective(job);
    std::vector<DSP::Mode> modes = {{100, 10, 0}};
    // The build's modes are appended after the sound's own, and the comparison depends on that
    // order.
    for (const DSP::Mode& m : Parts::modes(job.build)) {
        modes.push_back(m);
    }
    EXPECT_EQ(eff.chain.bodyModes, modes);
    EXPECT_EQ(eff.chain.bodyMix, 1); // 1.1 clamped
    EXPECT_DOUBLE_EQ(eff.chain.damping, 0.1);

    job.build.plate = Plate::fr4;
    job.build.foams = {Foam::caseFoam}; // rings 0.4 less
    eff = Renderer::effective(job);
    // Less ring leaves the modes and their mix alone and shows up as damping instead: the 0.4 lost
    // adds 0.2.
    EXPECT_EQ(eff.chain.bodyModes, job.sound.press.chain.bodyModes);
    EXPECT_EQ(eff.chain.bodyMix, 0.8);
    EXPECT_DOUBLE_EQ(eff.chain.damping, 0.1 + 0.2);
}

// The map lists only the bands that an axis moves; the test expects 0 for a band missing from it.
struct CharacterCase {
    Character character;
    std::map<Band, float> eq;
    double pitch;
    double attackDb;
    double sustainDb;
    double damping;
};

TEST_F(RendererTest, CharacterAxesMoveTheChain) {
    const CharacterCase cases[] = {
        {{.depth = 1}, {{Band::bass, 6}, {Band::body, 2}}, -0.7, 0, 0, 0.2},
        {{.size = 1}, {}, -2.5, 0, 0, 0.2},
        {{.snap = 1}, {{Band::click, 4}, {Band::air, 2}}, 0, 6, 0, 0.2},
        {{.ring = 1}, {}, 0, 0, 6, 0},
        {{.ring = -1}, {}, 0, 0, -6, 0.7},
    };
    for (const auto& c : cases) {
        RenderJob job = jobOf(soundOf({layer({"a"})}));
        // Starting from 0.2 lets damping move both ways: full positive ring brings it down to the
        // floor of 0, and full negative ring adds 0.5 to reach 0.7.
        job.sound.press.chain.damping = 0.2;
        // Half from the sound, half from the board: they add.
        job.sound.character = Character{c.character.depth / 2, c.character.snap / 2,
                                        c.character.ring / 2, c.character.size / 2};
        job.boardCharacter = job.sound.character;
        const auto eff = Renderer::effective(job);
        for (Band band : allCases<Band>()) {
            const float expected = c.eq.contains(band) ? c.eq.at(band) : 0.0f;
            EXPECT_FLOAT_EQ(eff.chain.eq[band], expected) << caseName(band);
        }
        EXPECT_DOUBLE_EQ(eff.chain.pitch, c.pitch);
        EXPECT_DOUBLE_EQ(eff.chain.attackDb, c.attackDb);
        EXPECT_DOUBLE_EQ(eff.chain.sustainDb, c.sustainDb);
        EXPECT_NEAR(eff.chain.damping, c.damping, 1e-12);
    }
}

TEST_F(RendererTest, EqualiserClampsAtEachAddition) {
    RenderJob job = jobOf(soundOf({layer({"a"})}));
    job.sound.press.chain.eq.set(Band::bass, 10);
    // +5 dB of bass from the build: plateless, SA profile, PBT over ABS.
    job.build.plate = Plate::none;
    job.build.keycapProfile = KeycapProfile::sa;
    job.recordedBuild.keycapMaterial = KeycapMaterial::abs;
    // Confirms the 5 dB on which the result below rests, so a changed part table fails here and
    // not in the clamping check.
    ASSERT_DOUBLE_EQ(
        ((Parts::effect(job.build) - Parts::effect(job.recordedBuild))).eq.at(Band::bass), 5);
    job.sound.character.depth = -1; // -6 dB of bass
    // 10 + 5 is cut to the limit of 12 before the -6 is added, which gives 6. A single clamp at
    // the end would give 15 - 6 = 9.
    EXPECT_EQ(Renderer::effective(job).chain.eq[Band::bass], 6);
}

TEST_F(RendererTest, BoardValuesThatWouldSizeHugeBuffersAreBounded) {
    const double nan = std::nan("");
    ChainParams chain;
    chain.bodyModes = {
        {480, 1e9, -2}, {900, nan, -3}, {700, std::numeric_limits<double>::infinity(), -3}};
    chain.bodyMix = 0.5;
    chain.damping = 0.2;
    chain.dampingStartMs = nan;
    chain.pitch = -300;
    SoundSpec sound = soundOf({LayerSpec(LayerPart::bottomOut, {"a"}, 1e12, 0, -300),
                               LayerSpec(LayerPart::click, {"b"}, nan, 0, nan),
                               LayerSpec(LayerPart::topOut, {"c"}, -1e12, 0, 300)},
                              chain);
    RenderJob job = jobOf(sound, std::numeric_limits<double>::infinity());

    const auto eff = Renderer::effective(job);
    EXPECT_EQ(eff.chain.pitch, -Renderer::maxPitchShift);
    // Three decays of ring-out fill the longest stroke.
    EXPECT_NEAR(eff.chain.bodyModes[0].decayMs,
                1000.0 * static_cast<double>(Renderer::maxStrokeSamples) / 48000 / 3, 0.001);
    EXPECT_EQ(eff.chain.bodyModes[1].decayMs, 0);
    EXPECT_EQ(eff.chain.bodyModes[2].decayMs, 0);

    for (double pitch : {-300.0, nan, 300.0}) {
        job.sound.press.chain.pitch = pitch;
        for (Velocity v : allCases<Velocity>()) {
            const auto out = Renderer::render(job, v, 0, library, 1);
            ASSERT_FALSE(out.empty());
            EXPECT_LE(std::ssize(out), Renderer::maxStrokeSamples);
            EXPECT_TRUE(
                std::all_of(out.begin(), out.end(), [](float x) { return std::isfinite(x); }));
        }
    }
}

TEST_F(RendererTest, ALayerAndItsStrokeTogetherShiftAtMostTheBound) {
    // The stroke's own -16 leaves a layer -8 ... +40 of the 24 semitones; +16 leaves it
    // -40 ... +8.
    struct Case {
        double chainPitch, layerPitch, sameAsLayerPitch;
    };
    for (const Case& c :
         {Case{-16, -300, -8}, Case{-16, -20, -8}, Case{-16, 30, 30}, Case{16, 300, 8},
          Case{16, -300, -40}, Case{0, -300, -24}, Case{-300, -10, 0}}) {
        ChainParams chain;
        chain.pitch = c.chainPitch;
        LayerSpec hostile(LayerPart::bottomOut, {"a"}, 0, 0, c.layerPitch);
        LayerSpec plain(LayerPart::bottomOut, {"a"}, 0, 0, c.sameAsLayerPitch);
        const auto got =
            Renderer::render(jobOf(soundOf({hostile}, chain), 0), Velocity::medium, 0, library, 1);
        const auto want =
            Renderer::render(jobOf(soundOf({plain}, chain), 0), Velocity::medium, 0, library, 1);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got, want) << c.chainPitch << " " << c.layerPitch;
    }
}

// Each change is a plain function pointer, which a lambda converts to only if it captures nothing.
struct HostileCase {
    const char* what;
    void (*apply)(RenderJob&);
};

TEST_F(RendererTest, HugeOrNotANumberBoardValuesNeverGiveANonFiniteStroke) {
    // Being constexpr, the value can be used inside the lambdas below without a capture.
    constexpr double huge = 1e300;
    static const HostileCase cases[] = {
        {"layer gain", [](RenderJob& j) { j.sound.press.layers[0].gainDb = 1000; }},
        {"layer gain nan", [](RenderJob& j) { j.sound.press.layers[0].gainDb = std::nan(""); }},
        {"variation", [](RenderJob& j) { j.variation = huge; }},
        {"attack nan", [](RenderJob& j) { j.sound.press.chain.attackDb = std::nan(""); }},
        {"sustain", [](RenderJob& j) { j.sound.press.chain.sustainDb = huge; }},
        {"mode gain",
         [](RenderJob& j) {
             j.sound.press.chain.bodyModes = {{480, 40, huge}};
             j.sound.press.chain.bodyMix = 0.5;
         }},
        {"snap", [](RenderJob& j) { j.boardCharacter.snap = huge; }},
        {"rattle", [](RenderJob& j) { j.stabs = StabParts{.rattle = huge}; }},
    };
    for (const HostileCase& c : cases) {
        RenderJob job = jobOf(soundOf({layer({"a", "b"})}));
        // Three variants over two sample names make the third wrap round to "a", so each case
        // checks both samples at every velocity.
        job.sound.variations = 3;
        c.apply(job);
        for (const auto& [velocity, list] : Renderer::renderAll(job, library, 1)) {
            for (const auto& stroke : list) {
                EXPECT_TRUE(std::all_of(stroke.begin(), stroke.end(),
                                        [](float x) { return std::isfinite(x); }))
                    << c.what << " " << rawValue(velocity);
            }
        }
    }
}

// ---- rendering

TEST_F(RendererTest, TheAttackOfEveryRenderLandsAtSample48) {
    SoundSpec sound = soundOf({layer({"a", "b", "c"}), layer({"click"}, 2)});
    sound.press.chain.bodyModes = Parts::modes(BuildParts{});
    sound.press.chain.bodyMix = 0.3;
    sound.press.chain.damping = 0.2;
    sound.press.chain.pitch = -1;
    for (Velocity v : allCases<Velocity>()) {
        for (std::int64_t variant : {0, 1, 2, 5}) {
            const auto out = Renderer::render(jobOf(sound), v, variant, library, 1);
            ASSERT_GT(out.size(), 1000u);
            // Sample 48 is 1 ms at 48 kHz. Keeping the onset there for each velocity and variant
            // means a change of stroke does not change the delay that is heard.
            EXPECT_EQ(DSP::onset(out), 48) << rawValue(v) << " " << variant;
            // The tail fade must end at exactly zero, or the stroke would stop with a click.
            EXPECT_EQ(out.back(), 0.0f);
        }
    }
}

TEST_F(RendererTest, VariantVPlaysSampleNameVModN) {
    const RenderJob job = jobOf(soundOf({layer({"a", "b", "c"})}));
    // The variant number wraps by the count of names: with three of them, 3 mod 3 = 0 plays "a"
    // and 5 mod 3 = 2 plays "c".
    for (const auto& [variant, name] :
         {std::pair{0, "a"}, std::pair{1, "b"}, std::pair{3, "a"}, std::pair{5, "c"}}) {
        library.forget();
        Renderer::render(job, Velocity::medium, variant, library, 1);
        EXPECT_EQ(library.asked(), std::vector<std::string>{name}) << variant;
    }
}

TEST_F(RendererTest, MissingSamplesLeaveLayersOutAndMayLeaveNothing) {
    const RenderJob both = jobOf(soundOf({layer({"a"}), layer({"nowhere"}), layer({})}));
    const RenderJob alone = jobOf(soundOf({layer({"a"})}));
    // Exact equality, with variation left on, shows that a layer without a sample does not disturb
    // the random values used for the others.
    EXPECT_EQ(Renderer::render(both, Velocity::hard, 2, library, 1),
              Renderer::render(alone, Velocity::hard, 2, library, 1));

    const RenderJob none = jobOf(soundOf({layer({"nowhere"})}));
    EXPECT_TRUE(Renderer::render(none, Velocity::medium, 0, library, 1).empty());
    const auto all = Renderer::renderAll(none, library, 1);
    // The three velocities stay in the map even when nothing was rendered. Their lists are empty
    // rather than filled with empty strokes.
    ASSERT_EQ(all.size(), 3u);
    for (const auto& [velocity, list] : all) {
        EXPECT_TRUE(list.empty()) << rawValue(velocity);
    }
}

TEST_F(RendererTest, SoloLeavesOnlySoloLayersAndDropsTheExtraLayers) {
    SoundSpec sound = soundOf({layer({"a"}), layer({"b"})});
    sound.switchParts.type = SwitchType::clicky;
    library.forget();
    Renderer::render(jobOf(sound), Velocity::medium, 0, library, 1);
    EXPECT_EQ(library.asked(), (std::vector<std::string>{"a", "b", "part/click"}));

    sound.press.layers[1].solo = true;
    library.forget();
    EXPECT_FALSE(Renderer::render(jobOf(sound), Velocity::medium, 0, library, 1).empty());
    EXPECT_EQ(library.asked(), std::vector<std::string>{"b"});

    // Mute wins over solo, and the solo flag still keeps layer "a" out, so nothing is left to
    // play.
    sound.press.layers[1].muted = true;
    library.forget();
    EXPECT_TRUE(Renderer::render(jobOf(sound), Velocity::medium, 0, library, 1).empty());
    EXPECT_TRUE(library.asked().empty());
}

TEST_F(RendererTest, AlignedLayersLineUpTheirAttacksAndOffsetsShiftThem) {
    // Single impulses make the timing readable sample by sample. They need the bare chain, as a
    // filter would smear them, and variation 0.
    std::vector<float> impulse(2000, 0.0f);
    impulse[700] = 1;
    library.add("impulse", impulse);
    library.add("late", [] {
        std::vector<float> x(3000, 0.0f);
        x[1500] = 0.5f;
        return x;
    }());
    // With one layer, its offset does not move the result.
    const auto plain = Renderer::render(jobOf(soundOf({layer({"impulse"})}, bare()), 0),
                                        Velocity::medium, 0, library, 1);
    const auto offset = Renderer::render(jobOf(soundOf({layer({"impulse"}, 7)}, bare()), 0),
                                         Velocity::medium, 0, library, 1);
    EXPECT_EQ(plain, offset);

    const auto two =
        Renderer::render(jobOf(soundOf({layer({"impulse"}), layer({"late"}, 10)}, bare()), 0),
                         Velocity::medium, 0, library, 1);
    // Guards the index 48 + 480 = 528 used below; 480 samples are the 10 ms offset at 48 kHz.
    ASSERT_GT(two.size(), 600u);
    // The later impulse is the last loud sample, which the tail fade touches first.
    const float fade = 191.0f / 192.0f;
    EXPECT_FLOAT_EQ(two[48 + 480] / two[48], 0.5f * fade);
    EXPECT_EQ(DSP::onset(two), 48);

    // Without alignment the layers keep their own timing.
    SoundSpec loose = soundOf({layer({"impulse"}), layer({"late"})}, bare());
    loose.press.alignAttacks = false;
    const auto apart = Renderer::render(jobOf(loose, 0), Velocity::medium, 0, library, 1);
    // The impulses sit at 700 and 1500 in their samples, so without alignment they stay 800 apart.
    EXPECT_FLOAT_EQ(apart[48 + 800] / apart[48], 0.5f * fade);
}

TEST_F(RendererTest, RendersRepeatAndVariationZeroMakesVariantsEqual) {
    const SoundSpec sound = soundOf({layer({"a"})});
    const auto once = Renderer::render(jobOf(sound), Velocity::soft, 3, library, 1);
    EXPECT_EQ(Renderer::render(jobOf(sound), Velocity::soft, 3, library, 1), once);
    // The variant number and the last argument both feed the variation, so changing either changes
    // the stroke, while equal inputs repeat it exactly.
    EXPECT_NE(Renderer::render(jobOf(sound), Velocity::soft, 4, library, 1), once);
    EXPECT_NE(Renderer::render(jobOf(sound), Velocity::soft, 3, library, 2), once);

    // With one sample name and no variation, the variant number has nothing left to change.
    const auto still = Renderer::render(jobOf(sound, 0), Velocity::hard, 0, library, 1);
    for (std::int64_t variant = 1; variant < 5; ++variant) {
        EXPECT_EQ(Renderer::render(jobOf(sound, 0), Velocity::hard, variant, library, 1), still);
    }
}

TEST_F(RendererTest, VelocitiesDifferInLevelAndAttack) {
    const RenderJob job = jobOf(soundOf({layer({"a"})}), 0);
    const auto soft = Renderer::render(job, Velocity::soft, 0, library, 1);
    const auto medium = Renderer::render(job, Velocity::medium, 0, library, 1);
    const auto hard = Renderer::render(job, Velocity::hard, 0, library, 1);
    // The level is measured over 1920 samples, 40 ms at 48 kHz. Soft lies 3 dB below medium and
    // hard 2 dB above it.
    EXPECT_NEAR(rmsDb(medium, 1920), -21, 0.01);
    EXPECT_NEAR(rmsDb(soft, 1920), -24, 0.01);
    EXPECT_NEAR(rmsDb(hard, 1920), -19, 0.01);
    // Peak level over mean level does not depend on loudness, so it shows that harder strokes have
    // a sharper attack and are not merely louder.
    auto crest = [](const std::vector<float>& b) {
        return 20 * std::log10(peakOf(b)) - rmsDb(b, 1920);
    };
    EXPECT_LT(crest(soft), crest(medium));
    EXPECT_LT(crest(medium), crest(hard));
}

TEST_F(RendererTest, RenderAllRendersOneToSixteenVariantsPerVelocity) {
    // The wanted count is held between 1 and 16: 0 still renders one variant and 40 stops at 16.
    for (const auto& [variations, expected] :
         {std::pair<std::int64_t, std::size_t>{0, 1}, {3, 3}, {40, 16}}) {
        SoundSpec sound = soundOf({layer({"a", "b"})});
        sound.variations = variations;
        const auto all = Renderer::renderAll(jobOf(sound), library, 1);
        ASSERT_EQ(all.size(), 3u);
        for (const auto& [velocity, list] : all) {
            EXPECT_EQ(list.size(), expected) << variations;
        }
        // The list is in variant order, so its last entry must equal a single render with the
        // number count - 1, here 15 for the case of 40.
        EXPECT_EQ(all.at(Velocity::hard).back(),
                  Renderer::render(jobOf(sound), Velocity::hard,
                                   static_cast<std::int64_t>(expected) - 1, library, 1));
    }
}

// ---- the whole road without a platform: board, renders, voice bank, sampler

TEST_F(RendererTest, ABoardRenderedIntoAVoiceBankPlaysThroughTheSampler) {
    SoundSpec key = soundOf({layer({"a", "b", "c"})});
    key.switchParts.type = SwitchType::clicky;
    key.variations = 4;
    SoundSpec space("space", "Space", "#FFFFFF", StrokeSpec({layer({"b"})}),
                    StrokeSpec({layer({"c"})}), SwitchParts{});
    Board board("road", "Road", "", "#8E8E93", BuildParts{}, {key, space},
                {{KeyGroup::space, Assignment{.sound = "space"}}});
    board.build.plate = Plate::brass;

    VoiceBank bank;
    for (const SoundSpec& sound : board.sounds) {
        for (bool stabilised : {false, true}) {
            const auto all =
                Renderer::renderAll(RenderJob(sound, board, stabilised, false), library, 1);
            for (const auto& [velocity, list] : all) {
                bank.add(VoiceBank::key(sound.id, stabilised, velocity), list);
            }
        }
        // Releases are rendered only at medium velocity and without stabilisers, so a sound has
        // one release pool instead of six.
        if (sound.release) {
            std::vector<std::vector<float>> releases;
            for (std::int64_t v = 0; v < 4; ++v) {
                releases.push_back(Renderer::render(RenderJob(sound, board, false, true),
                                                    Velocity::medium, v, library, 1));
            }
            bank.add(VoiceBank::releaseKey(sound.id), releases);
        }
    }
    // Two sounds, each plain and stabilised at three velocities, make 12 pools, and the release of
    // "space" is the thirteenth.
    EXPECT_EQ(bank.pools().size(), 2u * 6u + 1u);
    ASSERT_EQ(bank.pool("s1|key|1").size(), 4u);
    ASSERT_EQ(bank.pool("space|release").size(), 4u);

    SamplerCore sampler(48000, 512);
    // The last part of the key is the raw velocity: 2 is hard and 0 is soft.
    const Sample left = bank.pool("s1|key|2")[1];
    const Sample right = bank.pool("space|stab|0")[0];
    ASSERT_TRUE(sampler.play(left, 1, -1, 1, 0, VoiceStage::none));
    ASSERT_TRUE(sampler.play(right, 0.5f, 1, 1, 0, VoiceStage::none));
    // Covers the longer of the two voices and 256 frames more, so that both can play to their end
    // within one call.
    const std::int64_t frames = std::max(left.length, right.length) + 256;
    std::vector<float> l(static_cast<std::size_t>(frames)), r(l.size());
    sampler.render(frames, l.data(), r.data(), 0);

    auto energy = [](const float* x, std::int64_t n) {
        double e = 0;
        for (std::int64_t i = 0; i < n; ++i) {
            e += static_cast<double>(x[i]) * static_cast<double>(x[i]);
        }
        return e;
    };
    // Fully to one side a voice sounds on that channel only, at sqrt(2) x its gain.
    EXPECT_NEAR(energy(l.data(), frames) / energy(left.data, left.length), 2, 0.05);
    EXPECT_NEAR(energy(r.data(), frames) / energy(right.data, right.length), 0.5, 0.02);
    EXPECT_EQ(sampler.keysStarted(), 2);
}

} // namespace
} // namespace tessul
