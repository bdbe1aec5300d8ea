/*
 * Exercises a level from its start to its result: which level is played, where player and
 * neighbour are put, the torch, the fade, and the timed panels with their ads. The tests build a
 * LevelScene and store the integers a case needs; Begin then wires the manager to the scene and
 * runs its first frame. After that a test calls the manager, steps the world and reads object
 * states, the audio source and the log. Prefs, Time::timeScale, HoldingItem and isHiding live
 * outside the scene, so it matters when they are set relative to the manager's start.
 */
#include "game/gameplay/ScriptManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/animation/AnimationController.h"
#include "engine/animation/RegisterEngineAnimation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RegisterEngineAudio.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/ui/RegisterEngineUI.h"
#include "engine/ui/UIText.h"
#include "game/RegisterGame.h"
#include "game/ads/AdsManager.h"
#include "game/effects/AnimateText.h"
#include "game/gameplay/PLayerHiding.h"
#include "kits/fps/ScreenFade.h"
#include "kits/minimap/MinimapMarker.h"
#include "kits/minimap/RegisterKitMinimap.h"
#include "kits/player/PlayerController.h"
#include "kits/player/RegisterKitPlayer.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// Half a second of silence: 22050 zero samples in one channel at 44100 a second. Each call makes a
// new clip, so comparing pointers tells which clip a source holds.
std::shared_ptr<AudioClip> Clip(const char* name) {
    return std::make_shared<AudioClip>(name, std::vector<float>(22050, 0.0f), 1, 44100);
}

// Sets a stored integer, or removes it for std::nullopt.
void Store(const char* key, std::optional<int> value) {
    if (value) {
        Prefs::SetInt(key, *value);
    } else {
        // Removing the key, not just leaving it alone, keeps a value stored earlier from reaching
        // a case that is about the absent key.
        Prefs::DeleteKey(key);
    }
}

// A gameplay scene built in code: a player, an inactive neighbour, the panels, the torch and ten
// inactive level roots under a turned parent, each with a start point, a neighbour start point, a
// destination and an untagged prop, the last two with disabled minimap markers.
struct LevelScene {
    // The registry is one shared instance and a scene is built for each case, so these
    // registrations run many times in a process and have to bear repetition.
    LevelScene() {
        TypeRegistry& registry = TypeRegistry::Instance();
        RegisterEngineUI(registry);
        RegisterEngineAudio(registry);
        RegisterEngineAnimation(registry);
        RegisterKitPlayer(registry);
        RegisterKitMinimap(registry);
        RegisterGame(registry);

        player = &world.Create("Player");
        player->tag = "Player";
        // Begin hands over the player but not its controller or animator, nor the audio source on
        // GameManager, so the manager has to find these itself. Moving them to other objects would
        // change what the tests cover.
        controller = &world.Add<PlayerController>(*player);
        animator = &world.Add<AnimationController>(*player);
        neighbour = &world.Create("Neighbour");
        neighbour->SetActive(false);

        gameUI = &world.Create("GameUI");
        map = &world.Create("Map");
        joystick = &world.Create("Joystick");
        failedPanel = Inactive("LevelFailedPanel");
        completePanel = Inactive("LevelCompletePanel");
        blood = Inactive("BloodImage");
        torch = Inactive("Torch");
        torchButton = Inactive("TorchBtn");
        objective = &world.Add<UIText>(world.Create("ObjectiveText"));

        SceneObject& house = world.Create("Levels");
        // The shifted and turned parent makes local and world values differ. A start point with a
        // local yaw of 90 has a world yaw of 120, which lets a test tell which of the two the
        // manager copies.
        house.transform().SetPosition(Vector3(100, 0, 0));
        house.transform().SetLocalEulerAngles(Vector3(0, 30, 0));
        for (int n = 1; n <= ScriptManager::kLevelCount; ++n) {
            SceneObject& root = world.Create("Level" + std::to_string(n), &house);
            root.SetActive(false);
            // Tests reach these four children by index, so their order counts: start point 0,
            // neighbour start 1, destination 2, prop 3. The positions depend on n, so a start
            // point taken from the wrong root shows up: level 3 has (3, 0, 1), level 4 has (4, 0,
            // 1).
            Tagged(root, "Start", "StartPoint", Vector3(n, 0, 1), 90);
            Tagged(root, "NeighbourStart", "NeighbourStartPoint", Vector3(-n, 0, 2), 180);
            world.Add<MinimapMarker>(Tagged(root, "Goal", "destination", Vector3(0, 0, n), 0))
                .SetEnabled(false);
            world.Add<MinimapMarker>(Tagged(root, "Prop", "Untagged", Vector3(0, 1, n), 0)).SetEnabled(false);
            levels.push_back(&root);
        }

        gm = &world.Create("GameManager");
        audio = &world.Add<AudioSource>(*gm);
        world.Add<AnimateText>(*gm);
    }

    // Runs before the members are destroyed, so the world still stands while the log is read. Any
    // test that builds this scene gets the check, even one that an ASSERT ends early.
    ~LevelScene() {
        for (const std::string& line : LogSinks::Captured())
            EXPECT_EQ(line.find("Exception in"), std::string::npos) << line;
    }

    SceneObject* Inactive(const char* name) {
        SceneObject& o = world.Create(name);
        o.SetActive(false);
        return &o;
    }

    // Position and yaw are relative to the root and so also pass through the turned house. The
    // object is returned so that a marker can be added to it in the same expression.
    SceneObject& Tagged(SceneObject& root, const char* name, const char* tag, Vector3 local, float yaw) {
        SceneObject& o = world.Create(name, &root);
        o.tag = tag;
        o.transform().SetLocalPosition(local);
        o.transform().SetLocalEulerAngles(Vector3(0, yaw, 0));
        return o;
    }

    // The level manager, wired to everything above; it starts in the frame this runs.
    ScriptManager& Begin(bool driveLevel = false) {
        // The fields are filled between adding the component and the step, because the step runs
        // its start. Whatever the start reads, such as the stored level or a shortened levels
        // list, must therefore be in place before Begin is called.
        manager = &world.Add<ScriptManager>(*gm);
        ScriptManager& m = *manager;
        m.isDriveLevel = driveLevel;
        m.levels = levels;
        m.player = player;
        m.levelFailedContainer = failedPanel;
        m.levelCompleteContainer = completePanel;
        m.gameUIContainer = gameUI;
        m.map = map;
        m.joystick = joystick;
        m.neighbour = neighbour;
        m.bloodImage = blood;
        m.objectiveText = objective;
        m.levelResultSound = resultSound;
        m.dieSound = dieSound;
        m.TorchObj = torch;
        m.TorchBtn = torchButton;
        world.Step();
        return m;
    }

    // Kept out of the constructor because one case needs a scene without an ads manager.
    void AddAdsManager() { world.Add<AdsManager>(world.Create("AdsManager")); }

    // Frames until `done` holds, at most `limit`; -1 when it never does.
    template <class F>
    int FramesUntil(F done, int limit = 600) {
        // The world steps before the check, so the count begins at 1 even when the condition
        // already held at the call.
        for (int i = 1; i <= limit; ++i) {
            world.Step();
            if (done()) return i;
        }
        return -1;
    }

    // Declared first and so destroyed last: the object references in levels and the clips below go
    // away while the world still exists.
    test::World world;
    SceneObject* player = nullptr;
    PlayerController* controller = nullptr;
    AnimationController* animator = nullptr;
    SceneObject* neighbour = nullptr;
    SceneObject* gameUI = nullptr;
    SceneObject* map = nullptr;
    SceneObject* joystick = nullptr;
    SceneObject* failedPanel = nullptr;
    SceneObject* completePanel = nullptr;
    SceneObject* blood = nullptr;
    SceneObject* torch = nullptr;
    SceneObject* torchButton = nullptr;
    UIText* objective = nullptr;
    std::vector<Ref<SceneObject>> levels;
    SceneObject* gm = nullptr;
    AudioSource* audio = nullptr;
    // Two separate clips, so that the checks can tell the death sound from the result sound on the
    // single audio source.
    std::shared_ptr<AudioClip> resultSound = Clip("result");
    std::shared_ptr<AudioClip> dieSound = Clip("die");
    ScriptManager* manager = nullptr;
};

bool Near(Vector3 a, Vector3 b) {
    return glm::length(a - b) < 1e-4f;
}

// A quaternion and its negative are the same rotation, hence the absolute value. For unit
// quaternions the dot product is the cosine of half the angle between them, so the limit allows
// about half a degree; the house's 30 degrees give 0.966 and fail clearly.
bool SameRotation(Quaternion a, Quaternion b) {
    return std::abs(glm::dot(a, b)) > 1 - 1e-5f;
}

// The counter rises by one when the stored level equals it, and stops at 10. Replaying level 3
// with 5 unlocked changes nothing, while finishing 9 with 9 unlocked gives 10.
TEST(ScriptManagerTest, CompletionRaisesTheUnlockCounterOnlyFromTheHighestUnlockedLevel) {
    struct Case {
        std::optional<int> unlocked;
        std::optional<int> level;
        int unlockedAfter;
    };
    // The last case shows that the stored level is compared, not the one being played. With no
    // stored level the manager plays level 5, which would match the counter of 5, but the missing
    // key counts as 1 and the counter stays.
    const Case cases[] = {
        {5, 5, 6},
        {5, 3, 5},
        {10, 10, 10},
        {10, 4, 10},
        {9, 9, 10},
        {std::nullopt, std::nullopt, 2},  // both absent: 1 compared with 1
        {std::nullopt, 3, 1},
        {5, std::nullopt, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("UnlockedLevels " + std::to_string(c.unlocked.value_or(-1)) + ", level " +
                     std::to_string(c.level.value_or(-1)));
        LevelScene s;
        Store("level", c.level);
        ScriptManager& m = s.Begin();
        // Stored after the start on purpose: LevelComplete has to work with the value present when
        // it is called.
        Store("UnlockedLevels", c.unlocked);
        m.LevelComplete();
        // The default of 1 stands in for a missing key, so the case that expects 1 passes whether
        // the key stays absent or is written as 1.
        EXPECT_EQ(Prefs::GetInt("UnlockedLevels", 1), c.unlockedAfter);
    }
}

// The sequence has two stages on one audio source: blood with the death sound played once, then
// the panel with the result sound looping in its place.
TEST(ScriptManagerTest, FailedLevelShowsBloodForOneSecondThenThePanelAndAsksForTheFailAd) {
    LevelScene s;
    Store("level", 2);
    s.AddAdsManager();
    ScriptManager& m = s.Begin();
    m.LevelFailed();

    // At once: controls gone, player locked, blood on, the death sound once.
    EXPECT_TRUE(m.levelfailed);
    EXPECT_TRUE(s.world.LogHas("level failed"));
    EXPECT_FALSE(s.gameUI->activeSelf());
    EXPECT_FALSE(s.map->activeSelf());
    EXPECT_FALSE(s.joystick->activeSelf());
    EXPECT_TRUE(s.controller->movementLock);
    EXPECT_TRUE(s.blood->activeSelf());
    EXPECT_EQ(s.audio->clip, s.dieSound);
    EXPECT_FALSE(s.audio->loop);
    EXPECT_TRUE(s.audio->isPlaying());

    // Stops just short of the full second, to catch blood that goes too early or a panel that does
    // not wait for it.
    s.world.Advance(0.95);
    EXPECT_TRUE(s.blood->activeSelf());
    EXPECT_FALSE(s.failedPanel->activeSelf());

    // The blood goes after one second, and the panel comes the very next frame.
    EXPECT_GT(s.FramesUntil([&] { return !s.blood->activeSelf(); }, 10), 0);
    // In the frame that hides the blood the panel must still be closed; the single step after it
    // is what opens the panel. Merging the two into one frame would fail here.
    EXPECT_FALSE(s.failedPanel->activeSelf());
    s.world.Step();
    EXPECT_TRUE(s.failedPanel->activeSelf());
    EXPECT_FALSE(s.completePanel->activeSelf());
    EXPECT_EQ(s.audio->clip, s.resultSound);
    EXPECT_TRUE(s.audio->loop);
    EXPECT_TRUE(s.audio->isPlaying());
    EXPECT_TRUE(s.world.LogHas("AdsManager: interstitial requested for Fail"));
    // The reason for the ad is part of the log line, so this catches a failure reported as a
    // completion.
    EXPECT_FALSE(s.world.LogHas("interstitial requested for Complete"));
}

TEST(ScriptManagerTest, CompletedLevelShowsItsPanelAfterOnePointTwoSecondsAndAsksForTheCompleteAd) {
    LevelScene s;
    Store("level", 2);
    s.AddAdsManager();
    ScriptManager& m = s.Begin();
    m.LevelComplete();

    EXPECT_TRUE(m.levelcomplete);
    EXPECT_TRUE(s.world.LogHas("level Complete"));
    EXPECT_FALSE(s.gameUI->activeSelf());
    EXPECT_FALSE(s.map->activeSelf());
    EXPECT_FALSE(s.joystick->activeSelf());
    EXPECT_TRUE(s.controller->movementLock);

    // The two advances bracket the delay: nothing at 1.15 seconds, the panel by 1.25. The log is
    // searched for the shorter text first, so a request for either reason would count as too
    // early.
    s.world.Advance(1.15);
    EXPECT_FALSE(s.completePanel->activeSelf());
    EXPECT_FALSE(s.world.LogHas("interstitial requested"));
    s.world.Advance(0.1);
    EXPECT_TRUE(s.completePanel->activeSelf());
    EXPECT_FALSE(s.failedPanel->activeSelf());
    EXPECT_FALSE(s.blood->activeSelf());
    EXPECT_EQ(s.audio->clip, s.resultSound);
    EXPECT_TRUE(s.audio->loop);
    EXPECT_TRUE(s.audio->isPlaying());
    EXPECT_TRUE(s.world.LogHas("AdsManager: interstitial requested for Complete"));
}

TEST(ScriptManagerTest, InterstitialIsAskedOnlyOfAnExistingManagerWhenShowAdsIsNotOne) {
    struct Case {
        bool withManager;
        std::optional<int> showAds;
        bool requested;
    };
    // Only the value 1 holds the request back; 0, 2 and a missing key let it through. The last
    // case uses 0, which would allow the ad, so the absence of the manager is the only thing that
    // can stop it.
    const Case cases[] = {
        {true, std::nullopt, true}, {true, 0, true}, {true, 2, true}, {true, 1, false}, {false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.withManager ? "manager" : "no manager") + ", ShowAds " +
                     std::to_string(c.showAds.value_or(-1)));
        LevelScene s;
        if (c.withManager) s.AddAdsManager();
        Store("ShowAds", c.showAds);
        s.Begin().LevelFailed();
        // Long enough for the one second of blood and the frame after it, in which the panel
        // opens.
        s.world.Advance(1.2);
        EXPECT_TRUE(s.failedPanel->activeSelf()) << "the panel shows all the same";
        EXPECT_EQ(s.world.LogHas("AdsManager: interstitial requested for Fail"), c.requested);
    }
}

// With isDriveLevel set, the result still hides the game UI and the map, opens the panel and asks
// for the ad. Only the walking parts are left out: the joystick stays, the player is not locked
// and no sound starts.
TEST(ScriptManagerTest, DriveLevelResultLeavesPlayerJoystickAndSoundAlone) {
    LevelScene s;
    s.AddAdsManager();
    s.Begin(true).LevelComplete();
    s.world.Advance(1.3);
    EXPECT_TRUE(s.completePanel->activeSelf());
    EXPECT_FALSE(s.gameUI->activeSelf());
    EXPECT_FALSE(s.map->activeSelf());
    EXPECT_TRUE(s.joystick->activeSelf());
    EXPECT_FALSE(s.controller->movementLock);
    EXPECT_FALSE(s.audio->isPlaying());
    EXPECT_TRUE(s.world.LogHas("AdsManager: interstitial requested for Complete"));
}

// Starting the manager and starting the level are separate steps. After Begin the neighbour is
// still hidden; StartLevel switches on the one root that belongs to the level and places both
// figures from its start points.
TEST(ScriptManagerTest, StartLevelActivatesTheRootPlacesPlayerAndNeighbourAndShowsDestinations) {
    LevelScene s;
    Store("level", 3);
    ScriptManager& m = s.Begin();
    EXPECT_FALSE(s.neighbour->activeSelf());
    m.StartLevel();

    for (int n = 1; n <= ScriptManager::kLevelCount; ++n)
        EXPECT_EQ(s.levels[n - 1]->activeSelf(), n == 3) << "level root " << n;

    // The list counts from 0 and levels from 1, so level 3 is entry 2.
    const Transform& root = s.levels[2]->transform();
    const Transform& start = root.children()[0]->transform();
    const Transform& neighbourStart = root.children()[1]->transform();
    // World position, but the start point's local rotation (its parents are turned).
    EXPECT_TRUE(Near(s.player->transform().position(), start.position()));
    EXPECT_TRUE(SameRotation(s.player->transform().localRotation(), start.localRotation()));
    // Guards the check above it: the player has no parent, so its world yaw is the copied 90,
    // while the start point's is 120. Were the house not turned, the two would agree and prove
    // nothing.
    EXPECT_FALSE(SameRotation(s.player->transform().rotation(), start.rotation()));
    EXPECT_TRUE(Near(s.neighbour->transform().position(), neighbourStart.position()));
    EXPECT_TRUE(SameRotation(s.neighbour->transform().localRotation(), neighbourStart.localRotation()));
    EXPECT_TRUE(s.neighbour->activeSelf());

    EXPECT_TRUE(root.children()[2]->gameObject().GetComponent<MinimapMarker>()->enabled());
    EXPECT_FALSE(root.children()[3]->gameObject().GetComponent<MinimapMarker>()->enabled())
        << "an untagged child is left alone";
}

// Levels 3 and 4 sit on either side of the threshold; 1 and 10 cover the ends of the range.
TEST(ScriptManagerTest, TorchButtonShowsFromLevelFour) {
    for (int level : {1, 3, 4, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        LevelScene s;
        Store("level", level);
        s.Begin().StartLevel();
        EXPECT_EQ(s.torchButton->activeSelf(), level >= 4);
    }
}

TEST(ScriptManagerTest, TorchTogglesWithTheAnimatorAndIsHeldWhileAnItemIsInHand) {
    struct Press {
        bool holdingItem;
        bool disableOnly;
        bool onAfter;
    };
    // Each press starts from the state the last one left, so the order must be kept. An ordinary
    // press flips the torch, and a disableOnly press can only turn it off, so a second one in a
    // row changes nothing. With an item in hand both kinds are ignored: presses 6 and 7 leave it
    // on, press 9 leaves it off.
    const Press presses[] = {
        {false, false, true}, {false, false, false}, {false, false, true}, {false, true, false},
        {false, true, false}, {false, false, true},  {true, true, true},   {true, false, true},
        {false, true, false}, {true, false, false},
    };
    LevelScene s;
    ScriptManager& m = s.Begin();
    int i = 0;
    for (const Press& p : presses) {
        SCOPED_TRACE("press " + std::to_string(i++));
        // HoldingItem is static and is still true after the last press. The next manager clears it
        // when it starts.
        ScriptManager::HoldingItem = p.holdingItem;
        m.TorchToggle(p.disableOnly);
        EXPECT_EQ(m.torchEnabled(), p.onAfter);
        EXPECT_EQ(s.animator->GetBool("Torch"), p.onAfter);
        EXPECT_EQ(s.torch->activeSelf(), p.onAfter);
    }
}

TEST(ScriptManagerTest, StartPicksTheLevelResetsTheFlagsAndTypesTheObjectiveInRealTime) {
    struct Case {
        std::optional<int> stored;
        bool debugging;
        int sceneLevel;
        int played;
        std::string objective;
    };
    // A stored level wins over the scene's own, as 1 over 7, unless isDebugging is set, when the
    // scene's 7 wins over the stored 2. With nothing stored, level 5 is played.
    const Case cases[] = {
        {std::nullopt, false, 1, 5, "Norah Should be around somewhere. You need a map of this house.."},
        {2, false, 1, 2, "Check the rooms to find clues."},
        {1, false, 7, 1, ""},  // level 1's objective belongs to the opening cutscene
        {2, true, 7, 7, "Follow the footsteps to find the grave"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored.value_or(-1)) + ", scene level " +
                     std::to_string(c.sceneLevel));
        LevelScene s;
        Store("level", c.stored);
        // Both flags are raised first so that the checks below prove the start lowers them.
        ScriptManager::HoldingItem = true;
        PLayerHiding::isHiding = true;
        // The objective panel stops game time; the objective types on regardless.
        Time::timeScale = 0;
        // Added by hand because Begin runs the starting frame itself, which would leave no moment
        // to set isDebugging and level before they are read.
        s.manager = &s.world.Add<ScriptManager>(*s.gm);
        s.manager->isDebugging = c.debugging;
        s.manager->level = c.sceneLevel;
        s.manager->objectiveText = s.objective;
        s.world.Step();
        EXPECT_EQ(s.manager->level, c.played);
        EXPECT_FALSE(ScriptManager::HoldingItem);
        EXPECT_FALSE(PLayerHiding::isHiding);
        // The longest objective has 64 characters, so the typing must manage about 11 a second to
        // finish in this time.
        s.world.Advance(6.0);
        EXPECT_EQ(s.objective->text, c.objective);
        // The time scale is global, so it is put back before the next case. The checks above are
        // EXPECTs, which do not leave the loop, so this line is reached even when one fails.
        Time::timeScale = 1;
    }
}

TEST(ScriptManagerTest, StartStopsTheMenuMusicExceptInADriveLevel) {
    for (bool drive : {false, true}) {
        SCOPED_TRACE(drive ? "drive level" : "walking level");
        LevelScene s;
        SceneObject& music = s.world.Create("SoundManager");
        auto& source = s.world.Add<AudioSource>(music);
        source.clip = Clip("music");
        // The clip lasts only half a second; looping it means that silence comes from the manager
        // and not from the clip running out.
        source.loop = true;
        source.Play();
        Store("level", 3);
        ScriptManager& m = s.Begin(drive);
        EXPECT_EQ(source.isPlaying(), drive);
        // Level 3 is stored in both cases, but the drive level ignores it and keeps the field's
        // untouched value of 1.
        EXPECT_EQ(m.level, drive ? 1 : 3) << "a drive level keeps the scene's level";
        s.world.Advance(5.0);
        EXPECT_EQ(s.objective->text,
                  drive ? "" : "Yes She is here, You should check his room which is locked. Find a key..");
    }
}

// The level is brought into the range 1 to 10 before it is used, so 0 and -3 play level 1 and 11
// plays level 10. Without that, StartLevel would have no matching root for them.
TEST(ScriptManagerTest, StoredLevelOutsideOneToTenPlaysTheNearestAndSaysSo) {
    struct Case {
        int stored;
        int played;
    };
    for (const Case& c : {Case{0, 1}, Case{11, 10}, Case{-3, 1}, Case{10, 10}, Case{1, 1}}) {
        SCOPED_TRACE("stored level " + std::to_string(c.stored));
        LevelScene s;
        Store("level", c.stored);
        ScriptManager& m = s.Begin();
        const std::string line = "ScriptManager: stored level " + std::to_string(c.stored) +
                                 " is outside 1 to 10; playing level " + std::to_string(c.played);
        int said = 0;
        // Adds one for each line equal to the whole message, so the warning must appear exactly
        // once for a value out of range and not at all for 1 or 10.
        for (const std::string& l : s.world.TakeLog()) said += l == line;
        EXPECT_EQ(said, c.stored == c.played ? 0 : 1);
        EXPECT_EQ(m.level, c.played);
        m.StartLevel();
        EXPECT_TRUE(s.levels[c.played - 1]->activeSelf());
        EXPECT_EQ(s.torchButton->activeSelf(), c.played >= 4);
    }
}

TEST(ScriptManagerTest, MissingLevelRootIsLoggedAndSkipped) {
    struct Case {
        const char* name;
        std::size_t roots;
        bool clearEntry;
        std::string line;
    };
    // Level 5 needs entry 4. Lists of 3 and 0 are too short for it, while the third has all ten
    // entries but a null in that place, which gets a message of its own.
    const Case cases[] = {
        {"short list", 3, false,
         "ScriptManager: no root for level 5 (levels holds 3); its content is not started"},
        {"empty list", 0, false,
         "ScriptManager: no root for level 5 (levels holds 0); its content is not started"},
        {"unset entry", 10, true,
         "ScriptManager: the root of level 5 is not set; its content is not started"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelScene s;
        Store("level", 5);
        // The list is changed before Begin because that is where the manager receives it. For the
        // third case the resize to 10 changes nothing.
        s.levels.resize(c.roots);
        if (c.clearEntry) s.levels[4] = nullptr;
        ScriptManager& m = s.Begin();
        m.StartLevel();
        EXPECT_TRUE(s.world.LogHas(c.line));
        // The neighbour is placed from the root's start point, so without a root it must stay
        // hidden.
        EXPECT_FALSE(s.neighbour->activeSelf());
        EXPECT_TRUE(s.torchButton->activeSelf()) << "the torch button follows the level number";
    }
}

TEST(ScriptManagerTest, DoFadeCoversTheScreenAndClearsItOverOneSecondOnAShortLivedClone) {
    LevelScene s;
    // The template lives in the template store, and DoFade makes a copy of it in the scene. The
    // copy is found by the name with "(Clone)" added, so the checks look at the copy and not at
    // the template.
    SceneObject& fadeTemplate = s.world.runtime().CreateObjectIn(s.world.runtime().templateStore(), "Fade");
    fadeTemplate.AddComponent<ScreenFade>();
    ScriptManager& m = s.Begin();
    m.fadeObject = &fadeTemplate;
    m.DoFade();

    SceneObject* clone = SceneObject::Find("Fade(Clone)");
    ASSERT_NE(clone, nullptr);
    auto* fade = clone->GetComponent<ScreenFade>();
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->coverage(), 1);
    // Halfway through the second the coverage should be near one half; the wide limits leave room
    // for frame rounding.
    s.world.Advance(0.5);
    EXPECT_GT(fade->coverage(), 0.3f);
    EXPECT_LT(fade->coverage(), 0.7f);
    s.world.Advance(0.6);
    EXPECT_FLOAT_EQ(fade->coverage(), 0);
    EXPECT_NE(SceneObject::Find("Fade(Clone)"), nullptr);
    // At 1.1 seconds the clone was clear but still present; by 2.1 it has to be gone. The fade
    // pointer belongs to the clone and must not be read after this line.
    s.world.Advance(1.0);
    EXPECT_EQ(SceneObject::Find("Fade(Clone)"), nullptr);
}

}  // namespace
}  // namespace hh
