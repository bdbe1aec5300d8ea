/*
 * Checks when an audio source counts as playing and which voices it sends to the audio device. The
 * fixture gives a source a silent clip of one second, and the tests start, pause, loop or disable
 * it, step frames of 1/60 s and read its state. Two later tests look further: one at the snapshots
 * a silent device has kept, the other at the source driven by field and operation names.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/RegisterEngineAudio.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// The vector starts out all zeros, and its size alone sets the length: 1 s at 22050 gives 22050
// mono samples. These tests depend on time and not on sound.
std::shared_ptr<AudioClip> Silence(double seconds, int rate = 22050) {
    return std::make_shared<AudioClip>("silence",
                                       std::vector<float>(static_cast<std::size_t>(seconds * rate)), 1, rate);
}

struct AudioSourceTest : ::testing::Test {
    AudioSourceTest() {
        RegisterEngineAudio(TypeRegistry::Instance());
        source.clip = Silence(1);
    }
    test::World world;
    SceneObject& object = world.Create("GameManager");
    AudioSource& source = *object.AddComponent<AudioSource>();
};

TEST_F(AudioSourceTest, PlaysForItsClipsLengthOfUnscaledTime) {
    struct Case {
        float timeScale;
        float pitch;
        int framesPlaying;  // at 60 frames a second, of a 1 s clip
    };
    // The count is 60 divided by the magnitude of the pitch, so 2 and -2 both give 30. The time
    // scale, even 0, changes nothing.
    const Case cases[] = {{1, 1, 60}, {0, 1, 60},     {0.5f, 1, 60}, {1, 2, 30},
                          {0, 2, 30}, {1, 0.5f, 120}, {1, -2, 30}};
    for (const Case& c : cases) {
        // A static that outlives the test; the last row puts it back to 1.
        Time::timeScale = c.timeScale;
        source.pitch = c.pitch;
        source.Play();
        // Stops one frame short, so the two checks pin the end to a single frame.
        world.Step(c.framesPlaying - 1);
        EXPECT_TRUE(source.isPlaying()) << "time scale " << c.timeScale << ", pitch " << c.pitch;
        world.Step();
        EXPECT_FALSE(source.isPlaying()) << "time scale " << c.timeScale << ", pitch " << c.pitch;
    }
}

TEST_F(AudioSourceTest, PlayRestartsAndLoopingPlaysForEver) {
    source.Play();
    world.Step(45);
    source.Play();
    // 90 frames in all would have run past the 60 of the clip; counted from the second Play it is
    // 45 / 60 = 0.75 s.
    world.Step(45);
    EXPECT_TRUE(source.isPlaying()) << "the second Play started the clip over";
    EXPECT_NEAR(source.time(), 0.75, 1e-4);

    source.loop = true;
    source.Play();
    // Ten full rounds of the 1 s clip and a quarter of the next.
    world.Advance(10.25);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.25, 1e-3);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, DisablingStopsAndADisabledSourceDoesNotStart) {
    source.Play();
    world.Step(5);
    source.SetEnabled(false);
    EXPECT_FALSE(source.isPlaying());
    source.SetEnabled(true);
    EXPECT_FALSE(source.isPlaying()) << "stopped, not paused";

    // The component itself is enabled again by now; it is the inactive object that makes Play do
    // nothing but log.
    object.SetActive(false);
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(world.LogHas("Play ignored, the source is disabled"));
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenEnabled) {
    auto& other = world.Create("Music");
    // Made inactive before the source is added, so the clip and the flag are in place when
    // activation starts playback, without a frame in between.
    other.SetActive(false);
    auto& music = *other.AddComponent<AudioSource>();
    music.clip = Silence(1);
    music.playOnAwake = true;
    EXPECT_FALSE(music.isPlaying());
    other.SetActive(true);
    EXPECT_TRUE(music.isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePlayhead) {
    source.Play();
    world.Step(30);
    source.Pause();
    // These 60 frames must not count: 30 before the pause and 30 after it make up the clip's 60.
    world.Step(60);
    EXPECT_FALSE(source.isPlaying());
    source.UnPause();
    world.Step(29);
    EXPECT_TRUE(source.isPlaying());
    world.Step();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, TheDeviceHearsEachFramesVoices) {
    source.volume = 0.5f;
    source.Play();
    source.PlayOneShot(Silence(0.25), 0.5f);
    world.Step();
    // The cast to a reference throws if the world runs with another kind of device.
    auto& device = dynamic_cast<SilentAudioDevice&>(world.runtime().Get<AudioSystem>().device());
    ASSERT_EQ(device.lastVoices().size(), 2u);
    EXPECT_EQ(device.lastVoices()[0].clip, source.clip);
    // The one-shot's own 0.5 is multiplied by the source's 0.5.
    EXPECT_FLOAT_EQ(device.lastVoices()[1].volume, 0.25f);
    EXPECT_NEAR(device.lastVoices()[0].time, 1.0 / 60, 1e-6);
    // Together with the first step this is just over the one-shot's 0.25 s, while the main clip
    // still has most of its second left.
    world.Advance(0.25);
    EXPECT_EQ(device.lastVoices().size(), 1u) << "the one-shot has run out";
    EXPECT_TRUE(source.isPlaying());
    world.Advance(1);
    EXPECT_TRUE(device.lastVoices().empty());
}

TEST_F(AudioSourceTest, FieldsAndOperationsWorkFromData) {
    Assets::SetContentRoot(HH_CONTENT_DIR);
    const TypeRecord& type = source.type();
    ValueContext& ctx = DefaultValueContext();
    // Read carries data into the object: the path is loaded as a clip and replaces the fixture's
    // silence, which needs the content root set above. Write goes the other way and returns JSON.
    type.FindField("clip")->Read(&source, "sounds/result_chime.json", ctx);
    type.FindField("volume")->Read(&source, 0.5, ctx);
    ASSERT_TRUE(source.clip);
    EXPECT_NEAR(source.clip->length(), 1.2, 1e-4);
    EXPECT_FLOAT_EQ(source.volume, 0.5f);
    type.FindOp("Play")->Call(&source, OpArg{}, ctx);
    world.Advance(1);
    EXPECT_EQ(type.FindField("isPlaying")->Write(&source, ctx), Json(true));
    // Brings the total to the clip's 1.2 s, where it ends.
    world.Advance(0.2);
    EXPECT_EQ(type.FindField("isPlaying")->Write(&source, ctx), Json(false));
}

}  // namespace
}  // namespace hh
