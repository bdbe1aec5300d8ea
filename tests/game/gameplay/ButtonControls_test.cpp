/*
 * Presses the in-game buttons (OK, pause, resume, restart, next level, menu) and checks which
 * panels show, what becomes of time, sound and mouse look, and which scene loads. ControlsWorld
 * builds the interface from empty panels for the cases that stay in one scene, LoadingWorld loads
 * a real scene for those that leave it, and the last test clicks through a content template.
 * Time::timeScale ties them together: pausing sets it to 0, OK, resume, restart and next level set
 * it to 1, and the menu button leaves it alone, so every wait in game time depends on it.
 */
#include "game/gameplay/ButtonControls.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIButton.h"
#include "game/RegisterGame.h"
#include "game/ads/AdsManager.h"
#include "game/gameplay/PoolManager.h"
#include "game/gameplay/ScriptManager.h"
#include "kits/fps/MouseLook.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// Frames of 1/32 s, so that waits of half and whole seconds end on exact frames.
constexpr double kFrame = 1.0 / 32.0;

std::shared_ptr<AudioClip> Clip() {
    return std::make_shared<AudioClip>("music", std::vector<float>(44100, 0.0f), 1, 44100);
}

// The gameplay interface as the objective panel leaves it: objective panel and backdrop up, the
// controls, stick, minimap, pause panel and loading image down; a level manager on "GameManager"
// playing `level` (ten empty level roots), a first-person camera with mouse look, and an ad
// manager.
struct ControlsWorld {
    explicit ControlsWorld(int level = 2, bool isDriveLevel = false) : world(kFrame) {
        RegisterEverything(TypeRegistry::Instance());
        objective = Panel("ObjectivePanel", true);
        bg = Panel("Background", true);
        gameUI = Panel("Controls", false);
        map = Panel("Map", false);
        joystick = Panel("Joystick", false);
        pause = Panel("PausePanel", false);
        loading = Panel("LoadingImage", false);
        gamePanel = Panel("GameUI", true);

        SceneObject& gm = world.Create("GameManager");
        levelSound = &world.Add<AudioSource>(gm);
        levelManager = &world.Add<ScriptManager>(gm);
        levelManager->isDebugging = true;
        levelManager->level = level;
        levelManager->TorchBtn = Panel("TorchBtn", false);
        // The root of level n is stored at index n - 1, so level 7 is levels[6].
        for (int n = 1; n <= ScriptManager::kLevelCount; ++n)
            levelManager->levels.emplace_back(Panel("Level" + std::to_string(n), false));

        SceneObject& body = world.Create("PlayerBody");
        SceneObject& cam = world.Create("FpsCam", &body);
        look = &world.Add<MouseLook>(cam);
        world.Add<AdsManager>(world.Create("AdsManager"));

        SceneObject& host = world.Create("ButtonControls");
        controls = &world.Add<ButtonControls>(host);
        controls->pauseContainer = pause;
        controls->gameUIContainer = gameUI;
        controls->loadingImage = loading;
        controls->objectiveContainer = objective;
        controls->bg = bg;
        controls->map = map;
        controls->joystick = joystick;
        controls->gameManager = &gm;
        controls->fpsCam = &cam;
        controls->GamePanel = gamePanel;
        controls->isDriveLevel = isDriveLevel;
        // The components start in this step, after the fields above are set. The log is emptied
        // afterwards, so that a test reads only what its own actions add.
        world.Step();
        world.TakeLog();
    }

    SceneObject* Panel(const std::string& name, bool active) {
        SceneObject& o = world.Create(name);
        o.SetActive(active);
        return &o;
    }

    // Which of the panels show, in a fixed order, for compact comparisons.
    struct Panels {
        // The tests fill these by position, so a change of order has to be carried into Showing()
        // and into each braced list.
        bool objective, bg, gameUI, map, joystick, pause;
        bool operator==(const Panels&) const = default;
    };
    Panels Showing() const {
        return {objective->activeSelf(), bg->activeSelf(),       gameUI->activeSelf(),
                map->activeSelf(),       joystick->activeSelf(), pause->activeSelf()};
    }

    test::World world;
    SceneObject *objective, *bg, *gameUI, *map, *joystick, *pause, *loading, *gamePanel;
    AudioSource* levelSound = nullptr;
    ScriptManager* levelManager = nullptr;
    MouseLook* look = nullptr;
    ButtonControls* controls = nullptr;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace that
// holds ControlsWorld. A failed comparison then prints panel names instead of raw bytes.
void PrintTo(const ControlsWorld::Panels& p, std::ostream* os) {
    *os << "objective " << p.objective << ", bg " << p.bg << ", controls " << p.gameUI << ", map " << p.map
        << ", joystick " << p.joystick << ", pause " << p.pause;
}

TEST(ButtonControls, StartSetsTheScreenAndChecksForTheLevelManager) {
    // Starts from another size, in a window, so that 1280 by 720 in full screen can only come from
    // the controls starting.
    Screen::SetResolution(800, 600, false);
    ControlsWorld w;
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_FALSE(w.world.LogHas("ButtonControls:"));

    for (const bool isDriveLevel : {false, true}) {
        SCOPED_TRACE(isDriveLevel);
        test::World world(kFrame);
        RegisterEverything(TypeRegistry::Instance());
        // No gameManager is assigned here: this is logged on foot but not on a driving level. The
        // flag is set before the Step() because the check runs when the component starts.
        auto& controls = world.Add<ButtonControls>(world.Create("ButtonControls"));
        controls.isDriveLevel = isDriveLevel;
        world.Step();
        EXPECT_EQ(world.LogHas("gameManager carries no ScriptManager"), !isDriveLevel);
    }
}

TEST(ButtonControls, OkStartsTheLevelAndShowsTheMinimapExceptInLevelSeven) {
    for (const int level : {1, 4, 6, 7, 8, 10}) {
        SCOPED_TRACE(level);
        ControlsWorld w(level);
        // Stopped beforehand, so the 1 below shows that OkPressed() sets time going.
        Time::timeScale = 0;
        w.controls->OkPressed();
        EXPECT_EQ(Time::timeScale, 1);
        const bool mapShows = level != ButtonControls::kLevelWithoutMap;
        EXPECT_EQ(w.Showing(), (ControlsWorld::Panels{false, false, true, mapShows, true, false}));
        // The level manager started the level: its root is up.
        EXPECT_TRUE(w.levelManager->levels[static_cast<std::size_t>(level - 1)]->activeSelf());

        // A pause and resume shows the minimap in every level.
        w.controls->TogglePauseScreen(true);
        w.controls->TogglePauseScreen(false);
        // Resuming does not look at the level, so the minimap comes up even where OK left it down.
        EXPECT_TRUE(w.map->activeSelf());
        EXPECT_FALSE(w.world.LogHas("Exception in"));
    }
}

TEST(ButtonControls, PauseAndResumeSwitchTimeSoundPanelsAndMouseLook) {
    ControlsWorld w;
    w.controls->OkPressed();
    w.world.Step();
    w.world.TakeLog();

    w.controls->TogglePauseScreen(true);
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_FALSE(w.look->enabled());
    EXPECT_FALSE(w.levelSound->enabled());
    // Only the backdrop and the pause panel are up; the resume below turns exactly these two off
    // and brings the controls, minimap and stick back.
    EXPECT_EQ(w.Showing(), (ControlsWorld::Panels{false, true, false, false, false, true}));
    auto log = w.world.TakeLog();
    ASSERT_GE(log.size(), 2u);
    // The argument is logged first, as True or False, ahead of the ad request.
    EXPECT_EQ(log[0], "True");
    EXPECT_EQ(test::CountLines(log, "AdsManager: interstitial requested for Pause"), 1);

    // Time stands still while paused; the mouse look stays off.
    w.world.Step(40);
    // The 40 frames last 1.25 s, longer than the half second the look waits after a resume, so a
    // wait that ignored the time scale would show here.
    EXPECT_FALSE(w.look->enabled());

    w.controls->TogglePauseScreen(false);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_TRUE(w.levelSound->enabled());
    EXPECT_EQ(w.Showing(), (ControlsWorld::Panels{false, false, true, true, true, false}));
    log = w.world.TakeLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "False");
    EXPECT_EQ(test::CountLines(log, "AdsManager:"), 0);

    // The mouse look comes back half a second of game time later, not before.
    const float resumedAt = Time::time;
    // Half a second is 16 frames. The bound is half a frame short of it, about 0.484 s, so the
    // look is checked as off from frame 0 to frame 15 (15 / 32 = 0.469) and the loop ends at frame
    // 16 despite any rounding in the floats.
    while (Time::time < resumedAt + 0.5f - 0.5f * static_cast<float>(kFrame)) {
        EXPECT_FALSE(w.look->enabled()) << Time::time - resumedAt;
        w.world.Step();
    }
    EXPECT_TRUE(w.look->enabled());
}

TEST(ButtonControls, ThePauseInterstitialFollowsTheAdGuard) {
    struct Case {
        const char* name;
        bool adsManager;
        std::optional<int> showAds;
        bool requested;
    };
    // Only the value 1 holds the request back. The 2 is there to show that the guard is not a
    // plain test for non-zero, and the absent preference is kept apart from a stored 0.
    const Case cases[] = {
        {"ads, ShowAds absent", true, std::nullopt, true},
        {"ads, ShowAds 0", true, 0, true},
        {"ads, ShowAds 2", true, 2, true},
        {"ads, ShowAds 1", true, 1, false},
        {"no ad manager", false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlsWorld w;
        if (c.showAds) Prefs::SetInt("ShowAds", *c.showAds);
        if (!c.adsManager) {
            w.world.runtime().Destroy(w.world.runtime().FindByPath("AdsManager"));
            // The destruction takes effect within this step; the check after it makes sure that
            // Instance is cleared before the pause is tried.
            w.world.Step();
            ASSERT_EQ(AdsManager::Instance, nullptr);
        }
        w.world.TakeLog();
        w.controls->TogglePauseScreen(true);
        EXPECT_EQ(w.world.LogHas("AdsManager: interstitial requested for Pause"), c.requested);
        EXPECT_FALSE(w.world.LogHas("Exception in"));
    }
}

TEST(ButtonControls, PauseOnADrivingLevelLeavesSoundBackdropAndStickAlone) {
    ControlsWorld w(2, true);
    // The backdrop and stick are set to the opposite of what a pause on foot leaves (backdrop up,
    // stick down), so a change to either would show.
    w.joystick->SetActive(true);
    w.bg->SetActive(false);
    w.gameUI->SetActive(true);
    w.map->SetActive(true);

    w.controls->TogglePauseScreen(true);
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(w.levelSound->enabled());
    // The objective panel is still up because OK was not pressed in this test.
    EXPECT_EQ(w.Showing(), (ControlsWorld::Panels{true, false, false, false, true, true}));

    w.controls->TogglePauseScreen(false);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_TRUE(w.levelSound->enabled());
    EXPECT_EQ(w.Showing(), (ControlsWorld::Panels{true, false, true, true, true, false}));
}

TEST(ButtonControls, WithoutAnFpsCamPauseAndResumeLeaveTheCameraAlone) {
    ControlsWorld w;
    // Only the reference is cleared: the camera and its mouse look are still in the world, so a
    // change made to them by another route would be seen.
    w.controls->fpsCam = nullptr;
    w.controls->TogglePauseScreen(true);
    EXPECT_TRUE(w.look->enabled());
    w.controls->TogglePauseScreen(false);
    // One second outlasts the half-second delay after a resume, so a late change to the look would
    // show as well.
    w.world.Advance(1);
    EXPECT_TRUE(w.look->enabled());
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(w.world.LogHas("Exception in"));
}

// A gameplay scene of the build list with the controls added to it; the loads go through the
// real scene manager and the scenes of content/.
struct LoadingWorld {
    LoadingWorld() : world(kFrame) {
        RegisterEverything(TypeRegistry::Instance());
        world.runtime().Get<NavMeshWorld>();
        std::string error;
        scenes = &world.runtime().Get<SceneManager>();
        EXPECT_TRUE(scenes->Configure(HH_CONTENT_DIR, error)) << error;
        EXPECT_TRUE(scenes->LoadNow("GamePlayTest", error)) << error;
        world.Step();

        // Created after the load, so it belongs to the loaded scene and disappears with it, which
        // is what SecondsUntilLoaded() watches for.
        SceneObject& host = world.Create("LoadingControls");
        controls = &world.Add<ButtonControls>(host);
        loading = &world.Create("LoadingImage");
        loading->SetActive(false);
        controls->loadingImage = loading;
        controls->GamePanel = world.runtime().FindByPath("GameUI");
        world.Step();
    }

    // Seconds of game time from now until the scene that holds the controls is replaced.
    double SecondsUntilLoaded(double limit) {
        // Measured in game time, so the time scale must be above 0: at 0 the limit would never be
        // reached and only a load could end the loop. When nothing loads, the result is about the
        // limit.
        const float from = Time::time;
        while (world.runtime().FindByPath("LoadingControls") && Time::time - from < limit) world.Step();
        return Time::time - from;
    }

    test::World world;
    SceneManager* scenes = nullptr;
    ButtonControls* controls = nullptr;
    SceneObject* loading = nullptr;
};

TEST(ButtonControls, RestartAndNextLevelLoadTheirScenesFiveSecondsLater) {
    struct Case {
        const char* name;
        // A pointer to the member function, so that one loop can press either button.
        void (ButtonControls::*press)();
        const char* loaded;
        int buildIndex;
    };
    const Case cases[] = {
        {"restart", &ButtonControls::Restart, "GamePlayTest", 4},
        {"next level", &ButtonControls::NextLevel, "LevelSelect", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadingWorld w;
        ASSERT_EQ(SceneManager::GetActiveScene().buildIndex, 4);
        // Stored so that the check at the end can show that neither button changes it.
        Prefs::SetInt("level", 3);
        Time::timeScale = 0;

        (w.controls->*c.press)();
        EXPECT_EQ(Time::timeScale, 1);
        EXPECT_FALSE(w.world.runtime().FindByPath("GameUI")->activeSelf());
        EXPECT_TRUE(w.loading->activeSelf());

        // Five seconds are 160 frames of 1/32 s, which floats add up without rounding, so an exact
        // comparison holds. The limit of 8 makes a missing load fail the test instead of running
        // on.
        EXPECT_DOUBLE_EQ(w.SecondsUntilLoaded(8), 5.0);
        // For the restart the name is the same before and after, so it is the vanished controls
        // object that proves the reload.
        EXPECT_EQ(SceneManager::GetActiveScene().name, c.loaded);
        EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, c.buildIndex);
        EXPECT_EQ(Prefs::GetInt("level"), 3);
        EXPECT_FALSE(w.world.LogHas("Exception in"));
    }
}

TEST(ButtonControls, MenuPlaysTheMusicAndLoadsTheMainMenuAtOnce) {
    for (const bool withMusic : {true, false}) {
        SCOPED_TRACE(withMusic);
        LoadingWorld w;
        AudioSource* music = nullptr;
        if (withMusic) {
            SceneObject& sound = w.world.Create("SoundManager");
            // Kept across loads, so the pointer to its source is still valid after the main menu
            // has replaced the scene.
            w.world.runtime().KeepAcrossLoads(sound);
            music = &w.world.Add<AudioSource>(sound);
            music->clip = Clip();
            music->loop = true;
        }
        Time::timeScale = 0;

        w.controls->LoadMenu();
        if (music) {
            EXPECT_TRUE(music->isPlaying());
        }
        // The button leaves the time scale alone; the menu sets it when it starts.
        EXPECT_EQ(Time::timeScale, 0);
        // A single step is enough although time stands still, so this load does not wait on game
        // time as restart and next level do.
        w.world.Step();
        EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
        EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
        EXPECT_EQ(Time::timeScale, 1);
        if (music) {
            EXPECT_TRUE(music->isPlaying());
        }
        EXPECT_FALSE(w.world.LogHas("Exception in"));
    }
}

// content/templates/test_hazards.json instanced in the gameplay test scene, its spawner switched
// on: everything resolves, the waves and the pool run, and the buttons of its pause panel work.
std::string GamePlayWithHazards(const std::string& dir) {
    std::ifstream in(std::string(HH_CONTENT_DIR) + "/scenes/GamePlayTest.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string scene = text.str();
    // Matched to the letter, with one space after the colon. If the scene is spaced differently,
    // or cannot be read and the text is empty, the function returns an empty path, which the
    // caller checks for.
    const std::string objects = "\"objects\": [";
    const auto at = scene.find(objects);
    if (at == std::string::npos) return {};
    // Puts the template first in the list. The entry ends in a comma, so the list in the scene
    // must already hold at least one object for the result to stay valid JSON.
    scene.insert(
        at + objects.size(),
        R"({"template": "templates/test_hazards.json", "overrides": {"Spawner": {"active": true}}},)");
    const std::string path = dir + "/GamePlayWithHazards.json";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is returned and loaded.
    std::ofstream(path) << scene;
    return path;
}

TEST(TestHazardsTemplate, WorksInTheGameplayTestScene) {
    struct Case {
        const char* button;
        const char* loaded;
        int frames;  // until the load, the last included
    };
    // The next level comes after 5 s, which is 5 * 32 = 160 frames; the menu comes with the very
    // next frame.
    for (const Case c : {Case{"NextLevelButton", "LevelSelect", 160}, Case{"MenuButton", "MainMenu", 1}}) {
        SCOPED_TRACE(c.button);
        RegisterEverything(TypeRegistry::Instance());
        test::World world(kFrame);
        world.runtime().Get<NavMeshWorld>();
        std::string error;
        auto& scenes = world.runtime().Get<SceneManager>();
        ASSERT_TRUE(scenes.Configure(HH_CONTENT_DIR, error)) << error;
        Prefs::SetInt("level", 2);
        const std::string path = GamePlayWithHazards(testing::TempDir());
        ASSERT_FALSE(path.empty());
        ASSERT_TRUE(scenes.LoadFileNow(path, error)) << error;
        auto find = [&](const char* p) { return world.runtime().FindByPath(p); };
        // The ASSERT macros return without a value, so the lambda must return void. A failure in
        // it leaves the lambda, not the whole test.
        auto click = [&](const char* p) {
            SceneObject* button = find(p);
            ASSERT_NE(button, nullptr) << p;
            ASSERT_TRUE(button->GetComponent<UIButton>()->SimulateClick()) << p;
        };

        // The pool is filled and serves; the first wave stands on the three points.
        world.Advance(2);
        ASSERT_TRUE(PoolManager::current);
        EXPECT_EQ(PoolManager::current->pooled().size(), 20u);
        // Counts by adding the condition as 0 or 1, so clones that are switched off, or under a
        // parent that is, do not count.
        int enemies = 0;
        world.runtime().VisitObjects(
            [&](SceneObject& o) { enemies += o.name == "Enemy(Clone)" && o.activeInHierarchy(); });
        EXPECT_EQ(enemies, 3);

        // OK, then the pause button and the resume button of the pause panel.
        find("Hazards/Controls")->GetComponent<ButtonControls>()->OkPressed();
        EXPECT_FALSE(find("Hazards/Backdrop/Background")->activeSelf());
        world.Step(2);
        click("Hazards/PauseUI/PauseButton");
        EXPECT_EQ(Time::timeScale, 0);
        EXPECT_TRUE(find("Hazards/PauseUI/PausePanel")->activeSelf());
        EXPECT_FALSE(find("GameUI/Controls")->activeSelf());
        // Frames go on while the time scale is 0, so the resume button is clicked in a world that
        // has run while paused.
        world.Step(2);
        click("Hazards/PauseUI/PausePanel/ResumeButton");
        EXPECT_EQ(Time::timeScale, 1);
        EXPECT_FALSE(find("Hazards/PauseUI/PausePanel")->activeSelf());
        EXPECT_TRUE(find("GameUI/Map")->activeSelf());

        // Pause again and leave through the panel's button.
        world.Step(2);
        click("Hazards/PauseUI/PauseButton");
        world.Step(2);
        // The joined string is a temporary that lives until click() returns, so the pointer taken
        // from it is valid throughout the call.
        click((std::string("Hazards/PauseUI/PausePanel/") + c.button).c_str());
        // Frames, not seconds: the menu is left with the time scale still at 0.
        int frames = 0;
        // The template's root belongs to the scene being replaced, so its absence marks the load.
        // The cap of 400 is well above the 160 frames expected and ends the loop if no load comes.
        while (find("Hazards") && frames < 400) {
            world.Step();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(SceneManager::GetActiveScene().name, c.loaded);

        // The log has not been emptied since the world was made, so this covers the whole run:
        // setup, waves, clicks and the load.
        for (const std::string& line : world.TakeLog()) {
            EXPECT_EQ(line.find("Exception in"), std::string::npos) << line;
            EXPECT_EQ(line.find("GenerateEnemies:"), std::string::npos) << line;
            EXPECT_EQ(line.find("PoolManager:"), std::string::npos) << line;
            EXPECT_EQ(line.find("ButtonControls:"), std::string::npos) << line;
        }
    }
}

}  // namespace
}  // namespace hh
