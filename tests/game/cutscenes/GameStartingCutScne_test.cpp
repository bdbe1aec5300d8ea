/*
 * Plays the opening cutscene of level one against a hand-built gameplay scene and checks its
 * timeline, its skip button and the state it leaves behind. The fixture stores the preferences
 * first, then builds and wires the objects, then runs one frame, so a test begins with the
 * cutscene already started or already switched off. Tests move along the timeline in seconds of
 * game time counted from that frame. The normal end and a skip must leave the same state, with
 * game time stopped and the objective typed in real time, so one shared check serves both. A last
 * test covers the camera shake on its own.
 */
#include "game/cutscenes/GameStartingCutScne.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UIText.h"
#include "game/RegisterGame.h"
#include "game/cutscenes/CameraShake.h"
#include "game/effects/AnimateText.h"
#include "game/gameplay/ScriptManager.h"
#include "kits/fps/ScreenFade.h"
#include "tests/support/World.h"

namespace hh {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kObjective = "Get inside the house and avoid Getting caught.";

// Builds a silent clip at 1000 samples a second, so 4 s become 4000 samples. The length matters to
// the tests, which ask whether a clip is still playing at a given moment.
std::shared_ptr<AudioClip> Clip(const char* name, float seconds) {
    return std::make_shared<AudioClip>(
        name, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.0f), 1, 1000);
}

// Compares by distance, not per component, and the limit itself does not count as near. It also
// serves for Euler angles, where the tolerance is in degrees.
bool Near(Vector3 a, Vector3 b, float within = 1e-3f) {
    return glm::length(a - b) < within;
}

// Counts the fades in the running scene by their tag. The template carries the same tag but sits
// in the template store, and the tests rely on it not being counted: the timeline expects 0 until
// the first fade at 12.5 s.
int FadeClones() {
    return static_cast<int>(SceneObject::FindGameObjectsWithTag("Fade").size());
}

// The gameplay scene as the cutscene finds it: the level manager (with its typewriter, its
// sound and a fade template), the objective panel and its text, the first-person parts, the
// player, the camera, the room set with the neighbour's copy, the walk's two points, the
// background image, the skip button and the first-person kit's ammo text.
struct CutsceneScene {
    // Without a value for played the key is not written at all, which is a separate case from a
    // stored 0. Both preferences must be in place before the step at the end, because the cutscene
    // acts on them as it starts.
    explicit CutsceneScene(int level, std::optional<int> played = std::nullopt) {
        RegisterGame(TypeRegistry::Instance());
        Prefs::SetInt("level", level);
        if (played) Prefs::SetInt("Level1CutScene", *played);

        SceneObject& gm = world.Create("GameManager");
        levelSound = &world.Add<AudioSource>(gm);
        world.Add<AnimateText>(gm);
        levelManager = &world.Add<ScriptManager>(gm);
        // The fade is made in the template store and not in the scene, so that the level manager
        // has something to copy while no fade is showing yet.
        SceneObject& fade = world.runtime().CreateObjectIn(world.runtime().templateStore(), "Fade");
        fade.tag = "Fade";
        fade.AddComponent<ScreenFade>();
        levelManager->fadeObject = &fade;

        objPanel = &world.Create("ObjectivePanel");
        objectiveText = &world.Add<UIText>(world.Create("ObjectiveText", objPanel));
        levelManager->objectiveText = objectiveText;

        for (const char* name : {"FpsControls", "Crosshair"}) fpsThings.push_back(&world.Create(name));
        // No field hands this object to the cutscene, yet the timeline expects it hidden by 5.1 s.
        ammo = &world.Create("AmmoText(Clone)");

        player = &world.Create("Player");
        player->tag = "Player";
        cam = &world.Create("Camera", player);
        cam->transform().SetLocalPosition({0, 1.6f, 0});
        shake = &world.Add<CameraShake>(*cam);

        room = &world.Create("CutsceneRoom");
        // Room, copy, background and skip button start hidden, so a test that finds one active
        // knows that the cutscene switched it on.
        room->SetActive(false);
        neighbourCopy = &world.Create("NeighbourCopy", room);
        neighbourCopy->SetActive(false);
        SceneObject& spawn = world.Create("WalkStart", room);
        spawn.transform().SetPosition(kWalkStart);
        spawn.transform().SetLocalEulerAngles({0, 90, 0});
        SceneObject& end = world.Create("WalkEnd", room);
        end.transform().SetPosition(kWalkEnd);
        background = &world.Create("Background");
        background->SetActive(false);
        skipButton = &world.Create("SkipButton");
        skipButton->SetActive(false);

        SceneObject& o = world.Create("OpeningCutscene");
        audio = &world.Add<AudioSource>(o);
        cutscene = &world.Add<GameStartingCutScne>(o);
        for (SceneObject* thing : fpsThings) cutscene->fpsThings.push_back(thing);
        cutscene->spawnPointWalk = &spawn.transform();
        cutscene->EndPointWalk = &end.transform();
        cutscene->bkImage = background;
        cutscene->room = room;
        cutscene->player = player;
        cutscene->cam = cam;
        cutscene->GM = &gm;
        cutscene->objPanel = objPanel;
        cutscene->copyNeighbour = neighbourCopy;
        cutscene->btnSkip = skipButton;
        // The lengths keep the sounds apart: the scream from 5 s is over by 5.8 s, the first talk
        // from about 6.5 s by 8.5 s, and the shovel talk runs from 20.5 to 24.5 s. Hence the
        // source is silent just before 20.5 s and at 30.5 s.
        cutscene->screamClip = Clip("scream", 0.8f);
        cutscene->screamTalk = Clip("what was that", 2);
        cutscene->shovelTalk = Clip("shovel", 4);

        world.Step();  // every Start; the cutscene counts from this frame
    }

    // Runs until `seconds` of game time after the first frame.
    void RunTo(double seconds) { world.Advance(seconds - elapsed()); }
    // The constructor's step has already used one frame, so subtracting it puts zero at the
    // cutscene's first frame. This is game time and stands still once the cutscene has ended; from
    // then on tests use Advance directly instead of RunTo.
    [[nodiscard]] double elapsed() const { return Time::time - kFrame; }
    [[nodiscard]] bool active() const { return cutscene->gameObject().activeSelf(); }
    // Expects the parts to be all shown or all hidden. With one shown and one hidden, all is false
    // and any is true, so the comparison fails; an empty list would fail as well, since all stays
    // true and any false.
    [[nodiscard]] bool fpsThingsShown() const {
        bool all = true, any = false;
        for (SceneObject* thing : fpsThings) {
            all = all && thing->activeSelf();
            any = any || thing->activeSelf();
        }
        EXPECT_EQ(all, any) << "the first-person parts go together";
        return all;
    }

    // The state every end of the cutscene leaves behind, skipped or not.
    void ExpectEnded() {
        EXPECT_FALSE(active());
        EXPECT_TRUE(objPanel->activeSelf());
        EXPECT_FALSE(background->activeSelf());
        EXPECT_FALSE(skipButton->activeSelf());
        EXPECT_FALSE(room->activeSelf());
        EXPECT_TRUE(fpsThingsShown());
        // Stopped game time is part of the end state: the objective is typed while the game waits.
        EXPECT_EQ(Time::timeScale, 0);
        EXPECT_TRUE(levelSound->enabled());
        EXPECT_FALSE(audio->isPlaying()) << "the cutscene's sound ends with it";
    }

    // The two points are 5 apart along z, so at one metre a second a walk begun at 12.5 s arrives
    // at 17.5 s. The checks at 15 s (2.5 m covered) and 18 s depend on this distance.
    static constexpr Vector3 kWalkStart{2, 0, 0};
    static constexpr Vector3 kWalkEnd{2, 0, 5};

    test::World world;
    AudioSource* levelSound = nullptr;
    ScriptManager* levelManager = nullptr;
    SceneObject* objPanel = nullptr;
    UIText* objectiveText = nullptr;
    std::vector<SceneObject*> fpsThings;
    SceneObject* ammo = nullptr;
    SceneObject* player = nullptr;
    SceneObject* cam = nullptr;
    CameraShake* shake = nullptr;
    SceneObject* room = nullptr;
    SceneObject* neighbourCopy = nullptr;
    SceneObject* background = nullptr;
    SceneObject* skipButton = nullptr;
    AudioSource* audio = nullptr;
    GameStartingCutScne* cutscene = nullptr;
};

TEST(GameStartingCutScneTest, PlaysInLevelOneOnly) {
    for (int level : {2, 3, 7, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        CutsceneScene s(level);
        EXPECT_FALSE(s.active());
        // Other levels must leave the key unwritten; otherwise the first real showing in level one
        // would already offer the skip button.
        EXPECT_FALSE(Prefs::HasKey("Level1CutScene"));
        EXPECT_TRUE(s.levelSound->enabled());
        EXPECT_TRUE(s.fpsThingsShown());
        EXPECT_FALSE(s.room->activeSelf());
        // Running past 30.5 s, the length of the whole timeline, shows that no later step was left
        // pending.
        s.RunTo(31);
        EXPECT_FALSE(s.audio->isPlaying());
        EXPECT_TRUE(s.ammo->activeSelf());
        EXPECT_EQ(Time::timeScale, 1);
    }

    CutsceneScene first(1);
    EXPECT_TRUE(first.active());
    EXPECT_FALSE(first.objPanel->activeSelf());
    EXPECT_FALSE(first.levelSound->enabled()) << "the level's sound is off during the cutscene";
    EXPECT_TRUE(first.room->activeSelf());
    EXPECT_TRUE(first.background->activeSelf());
    EXPECT_FALSE(first.fpsThingsShown());
}

TEST(GameStartingCutScneTest, TheSkipButtonShowsFromTheSecondStart) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        bool skippable;
    };
    const Case cases[] = {
        {"never played", std::nullopt, false},
        {"stored 0", 0, false},
        {"played before", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CutsceneScene s(1, c.stored);
        EXPECT_EQ(s.skipButton->activeSelf(), c.skippable);
        // The constructor has run just the first frame, so finding 1 here means that the mark is
        // stored at the start. A player who leaves halfway can then skip the next time.
        EXPECT_EQ(Prefs::GetInt("Level1CutScene", 0), 1) << "written at the start, not at the end";
    }
}

TEST(GameStartingCutScneTest, RunsItsTimelineAndBringsUpTheObjectiveAtThirtyAndAHalfSeconds) {
    CutsceneScene s(1);
    // Kept for the check at 6.6 s, which shows that the player has not begun to rise by then.
    const Quaternion lying = s.player->transform().rotation();

    s.RunTo(4.9);
    EXPECT_FALSE(s.audio->isPlaying());
    EXPECT_TRUE(s.ammo->activeSelf());
    s.RunTo(5.1);
    EXPECT_EQ(s.audio->clip, s.cutscene->screamClip);
    EXPECT_TRUE(s.audio->isPlaying());
    EXPECT_FALSE(s.ammo->activeSelf());
    EXPECT_TRUE(s.background->activeSelf());

    s.RunTo(6.1);
    EXPECT_FALSE(s.background->activeSelf());
    EXPECT_GT(s.shake->shakeDuration, 0);
    // During the shake the camera must be away from its rest position, and by 6.45 s back on it,
    // or the rest of the cutscene would be seen from a shifted camera.
    EXPECT_FALSE(Near(s.cam->transform().localPosition(), s.shake->restPosition()));
    s.RunTo(6.45);
    EXPECT_TRUE(Near(s.cam->transform().localPosition(), s.shake->restPosition())) << "shaken for 0.3 s";
    s.RunTo(6.6);
    EXPECT_EQ(s.audio->clip, s.cutscene->screamTalk);
    EXPECT_TRUE(s.player->transform().rotation() == lying) << "still lying";

    // Rising: about 80 degrees of pitch between 7.5 and 8.5 s.
    s.RunTo(8.6);
    EXPECT_FALSE(s.cutscene->standingUp());
    // At 80 degrees a second one frame turns about 1.33 degrees, so the tolerance of 1.5 allows
    // for one frame more or less.
    EXPECT_NEAR(s.player->transform().localEulerAngles().x, 80, 1.5);
    const Quaternion risen = s.player->transform().rotation();
    // Turning: about 80 degrees the negative way about its own up axis between 10.5 and 11.5 s.
    s.RunTo(10.4);
    EXPECT_TRUE(s.player->transform().rotation() == risen);
    s.RunTo(11.6);
    EXPECT_FALSE(s.cutscene->turning());
    // Multiplying on the right turns about the player's own up axis, which the rise has already
    // tilted; on the left it would turn about the world's.
    const Quaternion expected = risen * glm::angleAxis(glm::radians(-80.0f), Vector3(0, 1, 0));
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between them, so 0.9999 allows about 1.6 degrees, a
    // little more than one frame of turning.
    EXPECT_GT(std::abs(glm::dot(s.player->transform().rotation(), expected)), 0.9999f);

    // 12.5 s: a fade, the walk from its start, the neighbour's copy.
    s.RunTo(12.45);
    EXPECT_EQ(FadeClones(), 0);
    EXPECT_FALSE(s.neighbourCopy->activeSelf());
    s.RunTo(12.55);
    // From here the walk and the fade run side by side; the position is checked just after the
    // start, when at one metre a second only about 0.05 m can have been covered.
    EXPECT_EQ(FadeClones(), 1);
    EXPECT_TRUE(s.neighbourCopy->activeSelf());
    EXPECT_TRUE(s.cutscene->walking());
    EXPECT_LT(glm::length(s.player->transform().position() - CutsceneScene::kWalkStart), 0.1f);

    // One metre a second for five metres; there it stops, facing back down the room.
    s.RunTo(15);
    EXPECT_NEAR(glm::length(s.player->transform().position() - CutsceneScene::kWalkStart), 2.5, 0.05);
    s.RunTo(18);
    EXPECT_FALSE(s.cutscene->walking());
    EXPECT_LT(glm::length(s.player->transform().position() - CutsceneScene::kWalkEnd), 0.1f);
    EXPECT_TRUE(Near(s.player->transform().localEulerAngles(), {25, 180, 0}, 1e-2f));

    s.RunTo(20.45);
    EXPECT_FALSE(s.audio->isPlaying());
    s.RunTo(20.55);
    EXPECT_EQ(s.audio->clip, s.cutscene->shovelTalk);
    EXPECT_TRUE(s.audio->isPlaying());

    // The objective panel comes up in the frame that reaches 30.5 s.
    s.RunTo(30.5 - 2 * kFrame);
    EXPECT_FALSE(s.objPanel->activeSelf());
    EXPECT_FALSE(s.fpsThingsShown());
    while (!s.objPanel->activeSelf() && s.elapsed() < 31) s.world.Step();
    // The loop above steps frame by frame, because the panel's appearance also stops game time and
    // so fixes elapsed at the moment of the end.
    EXPECT_NEAR(s.elapsed(), 30.5, 1.5 * kFrame);
    s.ExpectEnded();
    EXPECT_EQ(FadeClones(), 1) << "the last fade (the first one has gone)";

    // Typing goes on in real time with game time stopped.
    EXPECT_EQ(s.objectiveText->text, "");
    const float stopped = Time::time;
    s.world.Advance(1.0);
    EXPECT_EQ(Time::time, stopped);
    const std::size_t typed = s.objectiveText->text.size();
    // A letter every 0.055 s, each on the first frame that reaches it.
    EXPECT_GE(typed, 14u);
    // At exactly 0.055 s a letter, one second gives 18. If each wait is rounded up to whole
    // frames, a letter takes 4 frames, or 0.067 s, which gives 15. The bounds hold both with one
    // to spare.
    EXPECT_LE(typed, 19u);
    EXPECT_EQ(s.objectiveText->text, std::string(kObjective).substr(0, typed));
    // The text has 46 characters; even at 4 frames each that is about 3.1 s, so 4 s in all are
    // enough.
    s.world.Advance(3.0);
    EXPECT_EQ(s.objectiveText->text, kObjective);
}

TEST(GameStartingCutScneTest, SkippingAtAnyMomentEndsInTheSameState) {
    // The moments fall in different phases, among them the first frame, the scream, the shake, the
    // rise, the turn, the walk with its fade, and the last instant before the normal end.
    const double moments[] = {0, 2, 5.05, 6.2, 8, 11, 12.6, 17, 25, 30.4};
    for (double moment : moments) {
        SCOPED_TRACE("skipped at " + std::to_string(moment));
        // The cutscene is marked as played, since the skip button shows only then.
        CutsceneScene s(1, 1);
        s.RunTo(moment);
        ASSERT_TRUE(s.active());
        ASSERT_TRUE(s.skipButton->activeSelf());
        // Skipping during or after the first fade finds a different count than skipping before it,
        // so the test compares with the count at that moment and not with a fixed number.
        const int fades = FadeClones();
        s.cutscene->Skip();
        EXPECT_EQ(FadeClones(), fades) << "skipping plays no fade";
        s.world.Step();
        s.ExpectEnded();

        // Nothing of the cutscene carries on: no late fade, no motion, no further sound.
        const Vector3 at = s.player->transform().position();
        const Quaternion facing = s.player->transform().rotation();
        // Forty seconds are longer than the whole timeline, so a leftover step that ran on real
        // time would show up here, and the objective has ample time to finish typing.
        s.world.Advance(40);
        EXPECT_EQ(s.objectiveText->text, kObjective);
        EXPECT_EQ(FadeClones(), fades) << "a fade under way stays with time stopped, and none is added";
        EXPECT_TRUE(Near(s.player->transform().position(), at));
        EXPECT_TRUE(s.player->transform().rotation() == facing);
        s.ExpectEnded();
    }
}

TEST(CameraShakeTest, ShakesWithinItsRadiusForItsDurationAndComesBackToRest) {
    // The offsets are random; a fixed seed makes the check on the furthest one repeatable.
    Random::Seed(7);
    test::World world;
    SceneObject& cam = world.Create("Camera");
    cam.transform().SetLocalPosition({1, 2, 3});
    auto& shake = world.Add<CameraShake>(cam);
    // The first step lets the component take its defaults and record the rest position, so the
    // shake must be set up after it.
    world.Step();
    ASSERT_EQ(shake.camTransform.Get(), &cam.transform()) << "its own transform by default";
    EXPECT_TRUE(Near(shake.restPosition(), {1, 2, 3}));

    shake.shakeAmount = 0.5f;
    shake.decreaseFactor = 2;
    shake.shakeDuration = 0.5f;  // a quarter of a second at twice the pace
    float furthest = 0;
    int moved = 0;
    // A duration of 0.5 used up at twice the pace lasts 0.25 s, or 15 frames. The loop stops one
    // short, so the camera must be off its rest position in each of the 14 frames.
    for (int frame = 0; frame < 14; ++frame) {
        world.Step();
        const float off = glm::length(cam.transform().localPosition() - Vector3(1, 2, 3));
        EXPECT_LE(off, 0.5f + 1e-4f);
        furthest = std::max(furthest, off);
        if (off > 1e-4f) ++moved;
    }
    EXPECT_GT(furthest, 0.1f);
    EXPECT_GE(moved, 14);
    // Three more frames pass the end. The camera is then back at rest, and the remaining duration
    // must be exactly 0, not slightly below it.
    world.Advance(0.05);
    EXPECT_TRUE(Near(cam.transform().localPosition(), {1, 2, 3}));
    EXPECT_EQ(shake.shakeDuration, 0);
}

}  // namespace
}  // namespace hh
