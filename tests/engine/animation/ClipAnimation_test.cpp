/*
 * Checks how a clip is played onto live objects: keyed fields of a component, the active flag of a
 * child found by its path, and an operation called at a set time. The fixture parses one clip from
 * JSON and gives it to an animation component that sits beside a Lamp. The tests start that clip,
 * move the world's clock and read the lamp and the bolt back. The last test leaves it alone and
 * samples a clip from the content folder.
 */
#include "engine/animation/ClipAnimation.h"

#include <gtest/gtest.h>

#include "engine/animation/RegisterEngineAnimation.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// A stand-in for a light: a float and an int field to key.
class Lamp : public Component {
public:
    // Starts at 1, which is neither the first key (0) nor the last (2), so a reading of 0 right
    // after Play shows that the clip wrote it.
    float intensity = 1;
    int level = 0;
    int flashes = 0;
    void Flash() { ++flashes; }
    static void Describe(TypeInfo<Lamp>& t) {
        // The clip's JSON refers to these strings under "field" and "op", so a rename here has to
        // be made there too.
        t.Field("intensity", &Lamp::intensity).Field("level", &Lamp::level).Op("Flash", &Lamp::Flash);
    }
};

struct ClipAnimationTest : ::testing::Test {
    ClipAnimationTest() {
        RegisterEngineAnimation(TypeRegistry::Instance());
        TypeRegistry::Instance().Add<Lamp>("Lamp");
        std::string error;
        // Over one second: the intensity rises 0 → 2, the level steps up, the bolt shows for
        // the first half, and the lamp flashes at 0.25 s.
        auto clip = AnimationClipAsset::FromJson(Json::parse(R"({"name": "strike", "length": 1, "curves": [
            {"type": "Lamp", "field": "intensity", "keys": [{"t": 0, "value": 0}, {"t": 1, "value": 2}]},
            {"type": "Lamp", "field": "level", "keys": [{"t": 0, "value": 0}, {"t": 1, "value": 4}]},
            {"path": "Bolt", "field": "active", "keys": [{"t": 0, "value": true}, {"t": 0.5, "value": false}]}],
            "events": [{"time": 0.25, "op": "Flash"}]})"),
                                                 "", error);
        EXPECT_TRUE(clip) << error;
        // Off beforehand, so that finding it on after Play proves the key at time 0 was applied.
        bolt.SetActive(false);
        animation.clips = {clip};
    }
    test::World world;
    // Each initialiser below uses members above it, so the order of declaration matters.
    SceneObject& light = world.Create("Light");
    SceneObject& bolt = world.Create("Bolt", &light);
    Lamp& lamp = *light.AddComponent<Lamp>();
    ClipAnimation& animation = *light.AddComponent<ClipAnimation>();
};

TEST_F(ClipAnimationTest, PlayKeysFieldsAndTheActiveFlagOverTime) {
    ASSERT_TRUE(animation.Play("strike"));
    EXPECT_FLOAT_EQ(lamp.intensity, 0) << "the first values apply at once";
    EXPECT_TRUE(bolt.activeSelf());
    world.Advance(0.5);
    // Halfway between the keys: 0 + (2 - 0) * 0.5 = 1 here, and 0 + (4 - 0) * 0.5 = 2 for the
    // level.
    EXPECT_NEAR(lamp.intensity, 1, 1e-4);
    EXPECT_EQ(lamp.level, 2);
    EXPECT_FALSE(bolt.activeSelf());
    EXPECT_EQ(lamp.flashes, 1);
    EXPECT_TRUE(animation.isPlaying("strike"));
    world.Advance(0.5);
    EXPECT_FALSE(animation.isPlaying());
    EXPECT_FLOAT_EQ(lamp.intensity, 2) << "the last values stay";
    // A further second after the end must not fire the event at 0.25 s again.
    world.Advance(1);
    EXPECT_EQ(lamp.flashes, 1);
}

TEST_F(ClipAnimationTest, RewindStartsAPlayingClipOver) {
    animation.Play("strike");
    // By 0.75 s the lamp has flashed once and the bolt has gone dark, so the rewind has both to
    // undo and to repeat.
    world.Advance(0.75);
    animation.Rewind("strike");
    EXPECT_FLOAT_EQ(lamp.intensity, 0);
    EXPECT_TRUE(bolt.activeSelf());
    world.Advance(0.5);
    EXPECT_NEAR(lamp.intensity, 1, 1e-4);
    EXPECT_EQ(lamp.flashes, 2) << "the event comes again after a rewind";
    EXPECT_TRUE(animation.isPlaying("strike"));
}

TEST_F(ClipAnimationTest, PlayingAgainGoesOnAndUnknownClipsAreLogged) {
    animation.Play("strike");
    world.Advance(0.5);
    // A second Play of a running clip keeps its time at 0.5 s; only Rewind takes it back to 0.
    animation.Play("strike");
    EXPECT_NEAR(animation.time("strike"), 0.5, 1e-4);
    EXPECT_FALSE(animation.Play("thunder"));
    EXPECT_TRUE(world.LogHas("no clip named \"thunder\""));
}

TEST_F(ClipAnimationTest, PlayIsAnOperationForData) {
    Json arg = "strike";
    // Holds a pointer to arg, which therefore has to live until the call is over.
    OpArg a{nullptr, &arg};
    animation.type().FindOp("Play")->Call(&animation, a, DefaultValueContext());
    world.Step();
    EXPECT_EQ(animation.type().FindField("isPlaying")->Write(&animation, DefaultValueContext()), Json(true));
}

TEST_F(ClipAnimationTest, ContentClipLoadsAsAnAsset) {
    Assets::SetContentRoot(HH_CONTENT_DIR);
    std::string error;
    auto clip = Assets::Load<AnimationClipAsset>("animation/light_intensity.json", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name, "light_intensity");
    ASSERT_EQ(clip->curves.size(), 1u);
    EXPECT_NEAR(clip->curves[0].Sample(0.1).get<double>(), 1.8, 1e-6)
        << "halfway between 3 at 0.05 s and 0.6 at 0.15 s";
}

}  // namespace
}  // namespace hh
