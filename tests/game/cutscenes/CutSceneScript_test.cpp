/*
 * Drives the story cutscene through simulated frames of 1/60 s and checks it at chosen moments. A
 * fixture builds the set around a given list of dialogue lines, and the cutscene starts with the
 * first frames a test runs. Up to 21.5 s the checks follow a fixed timeline; after that, typing
 * and pauses decide when the ending comes, which the tests read from an object that is switched on
 * at the end. Some tests set the time scale to zero to tell real time from game time.
 */
#include "game/cutscenes/CutSceneScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Light.h"
#include "engine/ui/UIText.h"
#include "game/RegisterGame.h"
#include "game/effects/myLighteningEffect.h"
#include "tests/support/Expect.h"
#include "tests/support/World.h"

namespace hh {
namespace {

constexpr double kFrame = 1.0 / 60.0;
// At 60 frames a second this is 1290 frames. It must agree with the moment the cutscene opens its
// panel, since the typing tests count characters from here.
constexpr double kDialogueStart = 21.5;

// Builds a silent clip of one channel at 100 samples a second, so 10 s become 1000 samples. The
// cast drops any fraction of a sample.
std::shared_ptr<AudioClip> Clip(float seconds) {
    return std::make_shared<AudioClip>(
        "drop", std::vector<float>(static_cast<std::size_t>(seconds * 100), 0.0f), 1, 100);
}

// The story cutscene's set: the car with the cigarette in it, two cameras, the fade, the phone,
// the animated image and the player (their controllers off), the dialogue panel and its text,
// the rain, one storm bolt with its main light, and the objects switched at the end.
struct StorySet {
    explicit StorySet(std::vector<std::string> lines) {
        RegisterGame(TypeRegistry::Instance());
        car = &world.Create("Car");
        car->transform().SetPosition({4, 0, 4});
        cigarette = &world.Create("Cigarette", car);
        // The car stands at (4, 0, 4), so the cigarette's world position is (4, 1, 4) while its
        // local one is (0, 1, 0). Detaching it without keeping the world position would move it,
        // and the timeline test would notice.
        cigarette->transform().SetLocalPosition({0, 1, 0});
        world.Add<BoxCollider>(*cigarette).SetSize({0.02f, 0.02f, 0.1f});
        // Kinematic keeps physics from pulling the cigarette down while it belongs to the car; the
        // flag has to be cleared before it can fall.
        world.Add<RigidBody>(*cigarette).isKinematic = true;
        for (const char* name : {"CarCamera", "PhoneCamera"}) cameras.push_back(&world.Create(name));
        cameras[1]->SetActive(false);
        fade = &Inactive("Fade");
        phone = &Inactive("Phone");
        image = &world.Create("ImageAnim");
        imageAnimator = &world.Add<AnimationController>(*image);
        imageAnimator->SetEnabled(false);
        player = &world.Create("Driver");
        playerAnimator = &world.Add<AnimationController>(*player);
        playerAnimator->SetEnabled(false);
        panel = &Inactive("DialoguePanel");
        text = &world.Add<UIText>(world.Create("Line", panel));
        rainParent = &world.Create("Weather");
        // With the parent at x = 100 the rain's local and world positions differ, so the check on
        // its local position can tell which of the two was set.
        rainParent->transform().SetPosition({100, 0, 0});
        rain = &world.Create("Rain", rainParent);
        moon = &world.Create("Moon");
        world.Add<Light>(*moon).shadows = LightShadows::Soft;
        SceneObject& boltObject = Inactive("Bolt");
        bolt = &world.Add<myLighteningEffect>(boltObject);
        bolt->mainLight = moon;
        // The bolt starts out tied to the player, so finding the car here later proves that the
        // ending changed it.
        bolt->playerObj = player;
        after = &Inactive("AfterSet");
        before = &world.Create("BeforeSet");

        SceneObject& cutscene = world.Create("StoryCutscene");
        sound = &world.Add<AudioSource>(cutscene);
        // Ten seconds are long enough for a sound begun with the drop at about 16.5 s to be still
        // playing at the last check, 21.55 s.
        sound->clip = Clip(10);
        story = &world.Add<CutSceneScript>(cutscene);
        story->Cameras = {cameras[0], cameras[1]};
        story->FadeObj = fade;
        story->conversationTexts = std::move(lines);
        story->ConversationTextField = text;
        story->CigarettObj = cigarette;
        story->MobileObj = phone;
        story->CarObj = car;
        story->RainParticles = rain;
        story->Player = player;
        story->ImageAnim = image;
        story->ObjectsToEnable = {after};
        story->ObjectsToDisable = {before};
        story->LighteningObjs = {bolt};
    }

    SceneObject& Inactive(const char* name) {
        SceneObject& o = world.Create(name);
        o.SetActive(false);
        return o;
    }

    // Runs to just after the dialogue panel came up, where the first character is typed.
    void RunToDialogue() { world.Advance(kDialogueStart + kFrame / 2); }

    // The object starts inactive and is listed in ObjectsToEnable, so its state stands for the
    // whole ending.
    bool EndingRan() const { return after->activeSelf(); }

    test::World world{kFrame};
    SceneObject *car, *cigarette, *fade, *phone, *image, *player, *panel, *rainParent, *rain, *moon, *after,
        *before;
    std::vector<SceneObject*> cameras;
    AnimationController *imageAnimator, *playerAnimator;
    UIText* text;
    myLighteningEffect* bolt;
    AudioSource* sound;
    CutSceneScript* story;
};

TEST(CutSceneScript, TheSetComesAliveDropsTheCigaretteFadesAndChangesToThePhone) {
    StorySet set({"Hello"});
    const Vector3 cigaretteAt = set.cigarette->transform().position();
    struct Moment {
        double at;
        bool animating, imageShown, cigaretteFree, fading, phoneCamera, panel;
    };
    double now = 0;
    // Each row is a moment in seconds with the state expected then. Close pairs bracket a change:
    // the animators start between 4.9 and 5.1 s, and the cigarette comes free between 16.4 and
    // 16.55 s. Rows must stay in rising order, because Advance gets the difference from the row
    // before.
    for (const Moment& m : {Moment{4.9, false, true, false, false, false, false},
                            Moment{5.1, true, true, false, false, false, false},
                            Moment{6.6, true, false, false, false, false, false},
                            Moment{16.4, true, false, false, false, false, false},
                            Moment{16.55, true, false, true, false, false, false},
                            Moment{18.6, true, false, true, true, false, false},
                            Moment{19.6, true, false, true, true, true, false},
                            Moment{21.55, true, false, true, true, true, true}}) {
        set.world.Advance(m.at - now);
        now = m.at;
        SCOPED_TRACE(m.at);
        EXPECT_EQ(set.imageAnimator->enabled(), m.animating);
        EXPECT_EQ(set.playerAnimator->enabled(), m.animating);
        EXPECT_EQ(set.image->activeSelf(), m.imageShown);
        // One flag covers effects that belong together: a free cigarette has no parent and its
        // sound plays, while the phone camera's flag also covers the phone itself and the first
        // camera going off.
        EXPECT_EQ(set.cigarette->transform().parent() == nullptr, m.cigaretteFree);
        EXPECT_EQ(set.sound->isPlaying(), m.cigaretteFree);
        EXPECT_EQ(set.fade->activeSelf(), m.fading);
        EXPECT_EQ(set.phone->activeSelf(), m.phoneCamera);
        EXPECT_EQ(set.cameras[0]->activeSelf(), !m.phoneCamera);
        EXPECT_EQ(set.cameras[1]->activeSelf(), m.phoneCamera);
        EXPECT_EQ(set.panel->activeSelf(), m.panel);
        // The exact comparison of doubles works because both sides come from the same literal.
        // This soon after the release the cigarette must still be within 0.05 of its starting
        // point.
        if (m.at == 16.55) {
            EXPECT_FALSE(set.cigarette->GetComponent<RigidBody>()->isKinematic);
            test::ExpectNear(set.cigarette->transform().position(), cigaretteAt, 0.05f);
        }
    }
    EXPECT_LT(set.cigarette->transform().position().y, cigaretteAt.y - 0.5f) << "physics dropped it";
}

// One character a frame at the default speed, also with the game stopped; the pause after a line
// is game time, so it waits for the game.
TEST(CutSceneScript, LinesTypeACharacterAFrameInRealTimeAndPauseInGameTime) {
    StorySet set({"Hi there", "Yes"});
    set.RunToDialogue();
    EXPECT_EQ(set.text->text, "H");
    // Frames go on while game time stands still, so typing that followed game time would stay at
    // "H".
    Time::timeScale = 0;
    for (const char* typed : {"Hi", "Hi ", "Hi t", "Hi th"}) {
        set.world.Step();
        EXPECT_EQ(set.text->text, typed);
    }
    // Five of the eight characters are out, so three frames finish the line.
    set.world.Step(3);
    EXPECT_EQ(set.text->text, "Hi there");
    set.world.Advance(3);
    EXPECT_EQ(set.text->text, "Hi there") << "the pause between lines waits while time stands still";
    EXPECT_EQ(set.story->lineIndex(), 0);
    Time::timeScale = 1;
    // The pause takes one second of game time, which only now begins to pass; the two extra frames
    // leave room for the next line's first character.
    set.world.Advance(1 + 2 * kFrame);
    EXPECT_EQ(set.story->lineIndex(), 1);
    EXPECT_EQ(set.text->text.substr(0, 1), "Y");
    // "Yes" needs two more frames, then two pauses of a second, so the ending is due a little
    // after 2 s: not yet at 1.5 s, done by 2.5 s.
    set.world.Advance(1.5);
    EXPECT_FALSE(set.EndingRan());
    set.world.Advance(1);
    EXPECT_TRUE(set.EndingRan());
}

TEST(CutSceneScript, AOneLineDialogueEndsTwoSecondsAfterItsLastCharacterAndSwitchesTheScene) {
    StorySet set({"Go"});
    set.RunToDialogue();
    set.world.Step();
    ASSERT_EQ(set.text->text, "Go");
    // One character wait and two pauses of a second.
    set.world.Advance(2 - 2 * kFrame);
    EXPECT_FALSE(set.EndingRan());
    EXPECT_TRUE(set.before->activeSelf());
    // The two advances close in on the ending from both sides: not there two frames before 2 s,
    // there two frames after. The expected moment, 2 s and one frame, lies between.
    set.world.Advance(4 * kFrame);
    ASSERT_TRUE(set.EndingRan());
    EXPECT_FALSE(set.before->activeSelf());
    EXPECT_EQ(set.moon->GetComponent<Light>()->shadows, LightShadows::None);
    test::ExpectNear(set.rain->transform().localPosition(), CutSceneScript::kRainAfterDialogue, 1e-4f);
    EXPECT_EQ(set.bolt->playerObj.Get(), set.car) << "the storm follows the car";
}

TEST(CutSceneScript, AnEmptyLineLeavesTheCursorAndStopsTheDialogue) {
    StorySet set({""});
    set.RunToDialogue();
    // A one-line dialogue with text ends about 2 s after its last character, so 10 s without an
    // ending means that the dialogue has stopped, not that it is slow.
    set.world.Advance(10);
    EXPECT_EQ(set.text->text, "_");
    EXPECT_EQ(set.story->lineIndex(), 0);
    EXPECT_FALSE(set.EndingRan());
}

TEST(CutSceneScript, WaitForRealSecondsRunsOnRealTimeAndEndsAtOnceForNothing) {
    test::World world(kFrame);
    struct Case {
        float seconds;
        int framesAtMost;
    };
    // The second number is the wait in frames: 0.5 s is 30 frames, given as 31. With the margins
    // of one below, the long wait may take from 30 to 32 frames, and a wait of zero or less at
    // most one.
    for (const Case& c : {Case{0, 0}, Case{-1, 0}, Case{0.002f, 1}, Case{0.5f, 31}}) {
        SCOPED_TRACE(c.seconds);
        SceneObject& owner = world.Create("Owner");
        // The audio source plays nothing here; it is just a component on which a routine can be
        // started.
        auto& holder = world.Add<AudioSource>(owner);
        bool ended = false;
        int frames = 0;
        // This lambda is a coroutine, and its captured references live in the closure object. The
        // closure must therefore outlive the routine, so it is a named variable and not a
        // temporary passed to StartRoutine.
        auto run = [&]() -> Routine {
            co_await CutSceneScript::WaitForRealSeconds(c.seconds);
            ended = true;
        };
        // With game time stopped, a wait that used it would not end. The limit of 100 frames then
        // turns that into a failed check on ended instead of an endless loop.
        Time::timeScale = 0;
        holder.StartRoutine(run());
        while (!ended && frames < 100) {
            world.Step();
            ++frames;
        }
        Time::timeScale = 1;
        EXPECT_TRUE(ended);
        EXPECT_LE(frames, c.framesAtMost + 1);
        if (c.seconds > 0.1f) {
            EXPECT_GE(frames, c.framesAtMost - 1);
        }
    }
}

}  // namespace
}  // namespace hh
