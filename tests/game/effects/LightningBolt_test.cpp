// The storm's bolts (myLighteningEffect and its twin LightningStrike) and the rain that follows the
// player.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/ClipAnimation.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/RegisterGame.h"
#include "game/effects/LightningStrike.h"
#include "game/effects/UpdateRainPosition.h"
#include "game/effects/myLighteningEffect.h"
#include "tests/support/Expect.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// One frame is also the slack the timing checks allow, because a timer that runs out inside a
// frame acts only when that frame is stepped.
constexpr double kFrame = 1.0 / 60.0;

// Every clip has the same half-second curve, with intensity falling from 3 to 0.5. Only the name
// differs, and the tests use it to tell which clip a light was given.
std::shared_ptr<AnimationClipAsset> Clip(const std::string& name) {
    std::string error;
    auto clip = AnimationClipAsset::FromJson(
        Json::parse(R"({"length": 0.5, "curves": [{"type": "Light", "field": "intensity",
                        "keys": [{"t": 0, "value": 3}, {"t": 0.5, "value": 0.5}]}]})"),
        name, error);
    // A non-fatal check, since the ASSERT macros return without a value and can't be used in a
    // function that returns the clip.
    EXPECT_TRUE(clip) << error;
    return clip;
}

// The skybox is reached through a static accessor and does not belong to a Storm, so a flash is
// read here without going through the bolt.
Color SkyTint() {
    return RenderSettings::skybox().GetColor("_Tint");
}

// A player, the main light, an optional spot light and the bolt, each light with its clips.
template <class Bolt>
struct Storm {
    // Both bolt classes fit this template because they share the field and method names used here.
    explicit Storm(bool withSpotLight, double frameSeconds = kFrame) : world(frameSeconds) {
        RegisterGame(TypeRegistry::Instance());
        player.transform().SetPosition({1, 0, 2});
        player.transform().SetEulerAngles({0, 90, 0});
        mainLight.AddComponent<Light>();
        mainClips = mainLight.AddComponent<ClipAnimation>();
        mainClips->clips = {Clip("light_intensity")};
        spotLight.AddComponent<Light>();
        spotClips = spotLight.AddComponent<ClipAnimation>();
        spotClips->clips = {Clip("light_intensity"), Clip("light_intensityPoint")};
        boltClips = boltObject.AddComponent<ClipAnimation>();
        boltClips->clips = {Clip("lighting")};
        bolt = boltObject.AddComponent<Bolt>();
        bolt->playerObj = &player;
        bolt->mainLight = &mainLight;
        // The spot light object exists in either case. When it is not wired to the bolt, a test
        // can still check that its clips stay silent.
        if (withSpotLight) bolt->mySpotLight = &spotLight;
        // Sets a known dark tint each time, as a flash from an earlier storm would otherwise still
        // colour the shared skybox.
        RenderSettings::skybox().SetColor("_Tint", Color{0.2f, 0.2f, 0.3f, 1});
    }

    // Steps frame by frame for `seconds`, noting the scaled time of every strike.
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.15 s at 60 frames a second is 9 frames, even
        // if the division comes out just below 9.
        const int frames = static_cast<int>(seconds / world.runtime().frameSeconds() + 0.5);
        for (int i = 0; i < frames; ++i) {
            const int before = bolt->strikesLeftInBurst();
            world.Step();
            // Every strike counts the burst down (or starts it again after the tenth).
            if (bolt->strikesLeftInBurst() != before) strikes.push_back(Time::time);
        }
    }

    // Must stay the first member: the references below are initialised by calls on it, and members
    // are built in the order they are declared.
    test::World world;
    SceneObject& player = world.Create("Player");
    SceneObject& mainLight = world.Create("Moon");
    SceneObject& spotLight = world.Create("Spot");
    SceneObject& boltObject = world.Create("Bolt");
    ClipAnimation* mainClips = nullptr;
    ClipAnimation* spotClips = nullptr;
    ClipAnimation* boltClips = nullptr;
    Bolt* bolt = nullptr;
    std::vector<float> strikes;
};

TEST(LightningBolt, FixedRangesPutTheBoltAboveAndAheadOfThePlayerTurnedLikeHim) {
    Storm<myLighteningEffect> storm(true);
    // Equal limits leave the random ranges a single outcome. From the player at (1, 0, 2) facing
    // +x, 20 ahead and a height of 10 give (21, 10, 2).
    storm.bolt->minY = storm.bolt->maxY = 10;
    storm.bolt->minZ = storm.bolt->maxZ = 20;
    storm.bolt->minX = storm.bolt->maxX = 0;
    storm.world.Step();
    storm.bolt->CreateNewLighting();
    // Facing east (yaw 90): ahead is +x.
    test::ExpectNear(storm.boltObject.transform().position(), {21, 10, 2}, 1e-3f);
    EXPECT_NEAR(storm.boltObject.transform().eulerAngles().y, 90, 1e-3);
    EXPECT_TRUE(storm.mainClips->isPlaying("light_intensity"));
    EXPECT_TRUE(storm.boltClips->isPlaying("lighting"));
    // The spot light carries both clips, so these two checks show that the bolt picks the point
    // one by name and doesn't just play the first.
    EXPECT_TRUE(storm.spotClips->isPlaying("light_intensityPoint"));
    EXPECT_FALSE(storm.spotClips->isPlaying("light_intensity"));
}

TEST(LightningBolt, StrikesInBurstsOfTenAfterTwoSecondsWithLongPausesBetween) {
    Storm<myLighteningEffect> storm(true);
    // This is 18.9 s. The twentieth strike comes at about 18.1 s at the latest, with every gap 0.3
    // s and a frame late, and a third burst can't open before 24.6 s, so exactly 20 strikes fit.
    storm.Run(2 + 10 * 0.3 + 10.4 + 10 * 0.3 + 0.5);
    // Fatal, because the checks below index up to strikes[11].
    ASSERT_GE(storm.strikes.size(), 12u);
    EXPECT_NEAR(storm.strikes[0], 2, kFrame + 1e-4);
    for (std::size_t i = 1; i < 10; ++i) {
        const float gap = storm.strikes[i] - storm.strikes[i - 1];
        EXPECT_GE(gap, 0.1f - 1e-4) << "strike " << i + 1;
        EXPECT_LE(gap, 0.3f + kFrame + 1e-4) << "strike " << i + 1;
    }
    // Indices 9 and 10 are the tenth strike and the eleventh, so this gap is the pause and not one
    // of the short gaps.
    EXPECT_NEAR(storm.strikes[10] - storm.strikes[9], 10.4, kFrame + 1e-4) << "the pause after ten";
    const float gap = storm.strikes[11] - storm.strikes[10];
    EXPECT_LE(gap, 0.3f + kFrame + 1e-4) << "the eleventh opens a new burst";
    EXPECT_EQ(storm.strikes.size(), 20u);
}

TEST(LightningBolt, AFrameLongerThanTheGapStillGivesOneStrikeAndTheNextGapIsWhole) {
    Storm<myLighteningEffect> storm(true, Time::maxDeltaTime);
    storm.Run(2.1);  // the first strike, overshot by a part of a frame
    ASSERT_EQ(storm.strikes.size(), 1u);
    // Had the overshoot been carried over, the remaining wait could fall below the shortest gap of
    // 0.1 s.
    EXPECT_GE(storm.bolt->secondsToNextStrike(), 0.1f - 1e-4) << "not shortened by the overshoot";
    // Every gap of a burst is shorter than a frame now: one strike a frame, never two.
    for (int frame = 0; frame < 9; ++frame) {
        const int before = storm.bolt->strikesLeftInBurst();
        storm.world.Step();
        // The first strike left 9, so these nine frames count 8, 7 and so on to 1, and the last
        // one wraps to 10 instead of showing 0.
        EXPECT_EQ(storm.bolt->strikesLeftInBurst(), before - 1 == 0 ? 10 : before - 1) << "frame " << frame;
    }
}

TEST(LightningBolt, TheSkyFlashesWhiteForATenthOfASecondAndWaitsWhilePaused) {
    Storm<myLighteningEffect> storm(true);
    storm.Run(1.9);
    EXPECT_FLOAT_EQ(SkyTint().r, 0.2f) << "the authored tint until the first strike";
    // Now 2.05 s in: past the first strike at 2 s, yet before the earliest possible second one at
    // 2.1 s.
    storm.Run(0.15);
    ASSERT_EQ(storm.strikes.size(), 1u);
    EXPECT_FLOAT_EQ(SkyTint().r, 1);
    Time::timeScale = 0;
    // Longer than the tenth of a second a flash lasts, so a flash timed in unscaled seconds would
    // have ended here.
    storm.world.Advance(1);
    EXPECT_FLOAT_EQ(SkyTint().r, 1) << "a paused game keeps the flash";
    EXPECT_EQ(storm.strikes.size(), 1u);
    Time::timeScale = 1;
    storm.world.Advance(0.1);
    // After the flash the sky settles on mid grey and does not go back to the authored 0.2, 0.2,
    // 0.3.
    const Color dim = SkyTint();
    EXPECT_FLOAT_EQ(dim.r, 0.5f);
    EXPECT_FLOAT_EQ(dim.g, 0.5f);
    EXPECT_FLOAT_EQ(dim.b, 0.5f);
    EXPECT_FLOAT_EQ(dim.a, 1);
}

TEST(LightningBolt, WithoutASpotLightTheUsualBoltFlashesTheRestAndTheTwinStops) {
    {
        Storm<myLighteningEffect> storm(false);
        storm.Run(2.05);
        EXPECT_EQ(storm.bolt->strikesLeftInBurst(), 9);
        EXPECT_TRUE(storm.mainClips->isPlaying());
        EXPECT_TRUE(storm.boltClips->isPlaying());
        EXPECT_FALSE(storm.spotClips->isPlaying());
        EXPECT_FLOAT_EQ(SkyTint().r, 1);
        // For this bolt a missing spot light is an ordinary case, so nothing may be logged.
        EXPECT_FALSE(storm.world.LogHas("Exception"));
    }
    {
        Storm<LightningStrike> storm(true);
        storm.Run(2.05);
        EXPECT_TRUE(storm.spotClips->isPlaying("light_intensity"))
            << "the twin's spot light uses the main clip";
        EXPECT_FALSE(storm.spotClips->isPlaying("light_intensityPoint"));
    }
    {
        Storm<LightningStrike> storm(false);
        storm.Run(2.05);
        // The twin uses its spot light unconditionally, and the exception ends up in the log
        // instead of ending the test.
        EXPECT_TRUE(storm.world.LogHas("Exception in LightningStrike.Update"));
        EXPECT_TRUE(storm.mainClips->isPlaying())
            << "the main light flashed before the spot light was needed";
    }
}

// The rain keeps over the player on x and z, each emitter at its own height; a missing one is skipped.
TEST(UpdateRainPosition, BothEmittersFollowThePlayerHorizontallyAtTheirOwnHeights) {
    struct Case {
        const char* name;
        bool wide, close;
    };
    // Each emitter is left out once, which shows that a missing one doesn't keep the other from
    // moving.
    for (const Case& c :
         {Case{"both", true, true}, Case{"no wide rain", false, true}, Case{"no close rain", true, false}}) {
        SCOPED_TRACE(c.name);
        test::World world;
        RegisterGame(TypeRegistry::Instance());
        SceneObject& player = world.Create("Player");
        SceneObject& wide = world.Create("Rain");
        SceneObject& close = world.Create("RainClose");
        wide.transform().SetPosition({0, 20, 0});
        close.transform().SetPosition({5, 6, 5});
        auto& rain = world.Add<UpdateRainPosition>(player);
        if (c.wide) rain.rainObj = &wide;
        if (c.close) rain.rainCloseObj = &close;

        // The player's height changes as well, from 1 to -2, and must not reach the rain: at (3,
        // 1, -4) the wide emitter goes to (3, 20, -4) and the close one to (3, 6, -4).
        for (const Vector3 at : {Vector3(3, 1, -4), Vector3(-7, -2, 12)}) {
            player.transform().SetPosition(at);
            world.Step();
            if (c.wide) test::ExpectNear(wide.transform().position(), {at.x, 20, at.z}, 1e-4f);
            if (c.close) test::ExpectNear(close.transform().position(), {at.x, 6, at.z}, 1e-4f);
        }
        // The emitter that was not wired still exists in the world and has to stay where it was
        // put.
        if (!c.wide) test::ExpectNear(wide.transform().position(), {0, 20, 0}, 1e-4f);
        if (!c.close) test::ExpectNear(close.transform().position(), {5, 6, 5}, 1e-4f);
    }
}

}  // namespace
}  // namespace hh
