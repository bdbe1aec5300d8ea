/*
 * Checks the mixer that turns snapshots of playing voices into interleaved stereo samples. Submit
 * hands it the voices together with the game's clock, and Render fills a buffer and moves the
 * mixer's own playheads on. The next Submit then decides, by id and time, whether a playhead is
 * kept or replaced. Table tests drive the mixer directly, while the last test feeds it from a real
 * source through a device that forwards the snapshots.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// The default rate equals that of most mixers here, so at pitch 1 one clip sample becomes one
// output frame without interpolation.
std::shared_ptr<AudioClip> Clip(std::vector<float> samples, int channels = 1, int rate = 44100) {
    return std::make_shared<AudioClip>("test", std::move(samples), channels, rate);
}

AudioVoice Voice(std::shared_ptr<AudioClip> clip, std::uint64_t id = 1, double time = 0) {
    AudioVoice v;
    v.id = id;
    v.clip = std::move(clip);
    v.time = time;
    return v;
}

// Counts frames, each a left and a right float, so the result has twice as many elements.
std::vector<float> Render(AudioMixer& mixer, std::size_t frames) {
    std::vector<float> out(2 * frames, 7.0f);  // rendering overwrites, never adds to old contents
    mixer.Render(out);
    return out;
}

TEST(AudioMixerTest, RendersVoicesAtTheDeviceRate) {
    struct VoiceSpec {
        std::vector<float> samples;
        int channels = 1;
        int rate = 44100;
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        double start = 0;  // seconds
    };
    struct Case {
        const char* what;
        std::vector<VoiceSpec> voices;
        std::vector<float> expected;  // left, right, left, right, ...
        // Stays readable after a clip has run out, when it rests at the clip's end.
        double playheadAfter;         // of the first voice, seconds
    };
    // The length of one output frame in seconds; playheads in the table are counted in it.
    constexpr double f = 1.0 / 44100;
    // Position moves by pitch * clip rate / 44100 samples per output frame, and values between
    // samples are blended. At pitch 0.5 the positions 0, 0.5, 1 and 1.5 give 0, 0.1, 0.2 and 0.3.
    // In the seam case position 1.5 lies between the last sample 0.4 and the first, 0, hence 0.2;
    // without a loop the end blends towards silence instead. Seven frames of a looping
    // three-sample clip leave the playhead at 7 - 6 = 1.
    const Case cases[] = {
        {"volume scales a mono clip, heard on both sides",
         {{.samples = {0.8f, -0.4f, 0.2f}, .volume = 0.5f}},
         {0.4f, 0.4f, -0.2f, -0.2f, 0.1f, 0.1f},
         3 * f},
        {"a stereo clip keeps its sides",
         {{.samples = {0.25f, -0.5f, 0.1f, 0.3f}, .channels = 2}},
         {0.25f, -0.5f, 0.1f, 0.3f},
         2 * f},
        {"pitch 2 consumes the clip twice as fast",
         {{.samples = {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}, .pitch = 2}},
         {0, 0, 0.2f, 0.2f, 0.4f, 0.4f},
         6 * f},
        {"a negative pitch plays forwards, at its magnitude",
         {{.samples = {0, 0.1f, 0.2f, 0.3f}, .pitch = -2}},
         {0, 0, 0.2f, 0.2f},
         4 * f},
        {"pitch 0.5 interpolates between samples",
         {{.samples = {0, 0.2f, 0.4f}, .pitch = 0.5f}},
         {0, 0, 0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f},
         2 * f},
        {"pitch 0 holds the playhead in silence", {{.samples = {0.5f, 0.5f}, .pitch = 0}}, {0, 0, 0, 0}, 0},
        {"a 22050 Hz clip on a 44100 Hz device",
         {{.samples = {0, 0.2f, 0.4f, 0.6f}, .rate = 22050}},
         {0, 0, 0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0.4f, 0.4f, 0.5f, 0.5f},
         3.0 / 22050},
        {"a looping clip wraps to its start",
         {{.samples = {0.1f, 0.2f, 0.3f}, .loop = true}},
         {0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0.1f, 0.1f},
         1 * f},
        {"a looping clip interpolates across the seam into its start",
         {{.samples = {0, 0.4f}, .rate = 22050, .loop = true}},
         {0, 0, 0.2f, 0.2f, 0.4f, 0.4f, 0.2f, 0.2f, 0, 0},
         0.5 / 22050},
        {"a clip that does not loop stops at its end",
         {{.samples = {0.1f, 0.2f, 0.3f}}},
         {0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0, 0, 0, 0},
         3 * f},
        {"its last sample fades into silence when resampled",
         {{.samples = {0.2f, 0.4f}, .rate = 22050}},
         {0.2f, 0.2f, 0.3f, 0.3f, 0.4f, 0.4f, 0.2f, 0.2f, 0, 0},
         2.0 / 22050},
        {"a voice starts at its playhead",
         {{.samples = {0.1f, 0.2f, 0.3f, 0.4f}, .start = 2 * f}},
         {0.3f, 0.3f, 0.4f, 0.4f},
         4 * f},
        {"two voices sum",
         {{.samples = {0.3f, 0.3f}}, {.samples = {0.4f, -0.2f}}},
         {0.7f, 0.7f, 0.1f, 0.1f},
         2 * f},
        {"their sum is clamped to -1..1",
         {{.samples = {0.8f, -0.8f}}, {.samples = {0.7f, -0.7f}}},
         {1, 1, -1, -1},
         2 * f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new mixer for each case, because playheads are remembered by voice id and the ids
        // repeat.
        AudioMixer mixer(44100);
        std::vector<AudioVoice> voices;
        for (const VoiceSpec& s : c.voices) {
            // Ids count up from 1, so the first voice is the one that Playhead(1) reads below.
            AudioVoice v = Voice(Clip(s.samples, s.channels, s.rate), voices.size() + 1, s.start);
            v.volume = s.volume;
            v.pitch = s.pitch;
            v.loop = s.loop;
            voices.push_back(v);
        }
        mixer.Submit(voices, 0);
        const std::vector<float> out = Render(mixer, c.expected.size() / 2);
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(out[i], c.expected[i], 1e-6) << "sample " << i;
        }
        // Stops here when the voice is unknown, since the next line dereferences the result.
        ASSERT_TRUE(mixer.Playhead(1));
        EXPECT_NEAR(*mixer.Playhead(1), c.playheadAfter, 1e-9);
    }
}

// Each case: a voice submitted at clock 0, 10 ms rendered, then a second snapshot.
TEST(AudioMixerTest, KeepsItsOwnPlayheadUnlessTheGamesJumps) {
    struct Case {
        const char* what;
        float pitch;
        bool loop;
        double firstTime;
        std::uint64_t secondId;
        double secondTime;
        double secondClock;
        double expected;  // the mixer's playhead of voice `secondId` after
    };
    // Longer than the 10 ms rendered, so the game's playhead and the mixer's differ and the result
    // shows which one was kept.
    constexpr double frame = 1.0 / 60;
    // The mixer compares how far the voice's time moved with clock change times pitch. In the
    // first case both are 1/60 s, so it keeps its own 0.01. In the wrapped case the game goes from
    // 0.995 to about 0.0117, which is the same move around a 1 s loop, and the mixer is at 0.995 +
    // 0.01 - 1 = 0.005. A time of 0.5 after 1/60 s does not fit, so it is taken over.
    const Case cases[] = {
        {"the game's playhead moved with its clock", 1, false, 0, 1, frame, frame, 0.01},
        {"at pitch 2 it moves twice as fast", 2, false, 0, 1, 2 * frame, frame, 0.02},
        {"a looping playhead that wrapped", 1, true, 0.995, 1, std::fmod(0.995 + frame, 1.0), frame, 0.005},
        {"the playhead was set", 1, false, 0, 1, 0.5, frame, 0.5},
        {"the playhead was set at the same clock", 1, false, 0, 1, 0.25, 0, 0.25},
        {"a new Play is a new voice", 1, false, 0, 2, 0, frame, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One second long, which is the 1.0 that the wrapped case takes its remainder by.
        const auto clip = Clip(std::vector<float>(44100, 0.1f));
        AudioMixer mixer(44100);
        AudioVoice v = Voice(clip, 1, c.firstTime);
        v.pitch = c.pitch;
        v.loop = c.loop;
        mixer.Submit({v}, 0);
        Render(mixer, 441);
        v.id = c.secondId;
        v.time = c.secondTime;
        mixer.Submit({v}, c.secondClock);
        ASSERT_TRUE(mixer.Playhead(c.secondId));
        EXPECT_NEAR(*mixer.Playhead(c.secondId), c.expected, 1e-9);
        if (c.secondId != 1) {
            EXPECT_FALSE(mixer.Playhead(1)) << "the old voice is gone";
        }
    }
}

TEST(AudioMixerTest, TheGameDecidesWhenAVoiceEnds) {
    // At 1000 Hz a frame is a millisecond, so the 100 samples last 0.1 s and the 120 frames run 20
    // past the end.
    AudioMixer mixer(1000);
    AudioVoice v = Voice(Clip(std::vector<float>(100, 0.5f), 1, 1000));  // 0.1 s
    mixer.Submit({v}, 0);
    std::vector<float> out = Render(mixer, 120);
    EXPECT_FLOAT_EQ(out[2 * 99], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 100], 0) << "silent past the end";

    // Time and clock both moved by 0.11, which is ordinary progress, so the voice stays finished.
    v.time = 0.11;
    mixer.Submit({v}, 0.11);
    EXPECT_FLOAT_EQ(Render(mixer, 10)[0], 0) << "ended here while the game still sends it";
    // The clock stands still while the time goes back to 0, which counts as a jump and makes the
    // voice sound again.
    v.time = 0;
    mixer.Submit({v}, 0.11);
    EXPECT_FLOAT_EQ(Render(mixer, 10)[0], 0.5f) << "the game moved its playhead back";

    mixer.Submit({}, 0.12);
    EXPECT_FLOAT_EQ(Render(mixer, 10)[0], 0) << "a voice the game no longer sends is silent";
    EXPECT_FALSE(mixer.Playhead(1));
}

// Forwards the audio system's snapshots to a mixer, as the SDL device does.
class MixerDevice final : public AudioDevice {
public:
    // Keeps only a reference, so the mixer has to outlive the device.
    explicit MixerDevice(AudioMixer& mixer) : mixer_(mixer) {}
    [[nodiscard]] std::string_view name() const override { return "mixer"; }
    void Submit(const std::vector<AudioVoice>& voices, double clock) override {
        mixer_.Submit(voices, clock);
    }

private:
    AudioMixer& mixer_;
};

// A mixer that renders one frame's worth of sound per game frame stays the frame it renders ahead of
// the source: a pitch change or the loop's wrap does not make it jump, SetTime does.
TEST(AudioMixerTest, FollowsAnAudioSourceFrameByFrame) {
    // Declared before the world, which receives the device that refers to it; destruction runs in
    // reverse, so the mixer goes last.
    AudioMixer mixer(44100);
    test::World world;
    world.runtime().Get<AudioSystem>().SetDevice(std::make_unique<MixerDevice>(mixer));
    auto& source = world.Add<AudioSource>(world.Create("Music"));
    source.clip = Clip(std::vector<float>(4 * 44100, 0.1f));
    source.loop = true;
    source.Play();
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            world.Step();
            // 44100 / 60 = 735 frames, exactly what one game frame lasts.
            Render(mixer, 735);  // 1/60 s
        }
    };
    // Relies on the source's single Play having voice id 1, and on a frame having run so that the
    // mixer knows it.
    auto ahead = [&] { return *mixer.Playhead(1) - source.time(); };

    run(30);
    // The first snapshot already carries 1/60 s, and the mixer then renders another 1/60 s on top
    // of it.
    EXPECT_NEAR(ahead(), 1.0 / 60, 1e-6);
    source.pitch = 1.5f;
    // 30 frames at pitch 1 and 150 at 1.5 come to 0.5 + 3.75 = 4.25 s, past the 4 s clip.
    run(150);  // past the loop's end
    EXPECT_NEAR(ahead(), 1.0 / 60, 1e-6) << "the mixer's playhead was never reset";
    source.SetTime(0.5f);
    run(1);
    // The frame moves the source on by 1.5 / 60 from 0.5, the mixer jumps there and renders as
    // much again: 0.55 in all.
    EXPECT_NEAR(*mixer.Playhead(1), 0.5 + 2 * 1.5 / 60, 1e-6);
}

}  // namespace
}  // namespace hh
