/*
 * Runs the main menu in the fixture's scene list and presses its buttons by calling their handlers
 * directly. MenuWorld wires the buttons and pictures but leaves the music object and the tap sound
 * for the menu to find when it starts. Results are read from the active flags, the audio sources,
 * the log and, for the play button, the active scene after frames have been stepped. The quit
 * dialogue and the policy button are components of their own, tested here together with the menu.
 */
#include "game/frontend/MainMenuManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UIButton.h"
#include "game/RegisterGame.h"
#include "game/ads/AdsManager.h"
#include "game/frontend/PolicyBtnScript.h"
#include "game/frontend/QuitApp.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// An exact binary fraction, so the three seconds before the load are exactly 96 frames.
constexpr double kFrame = 1.0 / 32;

std::shared_ptr<AudioClip> Clip(const char* name) {
    return std::make_shared<AudioClip>(name, std::vector<float>(22050, 0.0f), 1, 22050);
}

// The menu of the front end's fixture build: the music object, the quit dialogue, the two sound
// buttons, the panel and the loading picture, all wired as the menu scene wires them.
struct MenuWorld {
    MenuWorld() : world(kFrame) {
        RegisterEverything(TypeRegistry::Instance());
        std::string error;
        EXPECT_TRUE(world.runtime().Get<SceneManager>().Configure(
            HH_SOURCE_ROOT "/tests/game/frontend/fixtures", error))
            << error;
        EXPECT_TRUE(world.runtime().Get<SceneManager>().LoadNow("MainMenu", error)) << error;

        SceneObject& sound = world.Create("SoundManager");
        // The music is wired but not started, so it is silent until a test or the toggle plays it.
        music = &world.Add<AudioSource>(sound);
        music->clip = Clip("music");
        music->loop = true;

        SceneObject& quitHost = world.Create("QuitApp");
        popup = &world.Create("ExitPopup", &quitHost);
        popup->SetActive(false);
        world.Add<QuitApp>(quitHost).ExitPopup = popup;

        SceneObject& host = world.Create("MenuUI");
        tap = &world.Add<AudioSource>(host);
        tap->clip = Clip("tap");
        menu = &world.Add<MainMenuManager>(host);
        soundBtn = &world.Add<UIButton>(world.Create("SoundButton", &host));
        muteBtn = &world.Add<UIButton>(world.Create("MuteButton", &host));
        panel = &world.Create("MainMenuPanel", &host);
        loading = &world.Create("LoadingImg", &host);
        loading->SetActive(false);
        // The menu component was added before its buttons existed, so these links must be made
        // before the step below starts it.
        menu->soundBtn = soundBtn;
        menu->muteBtn = muteBtn;
        menu->mainMenuPanel = panel;
        menu->loadingImg = loading;
        // Time is stopped before the first frame so that the start has something to undo; a scale
        // of 1 afterwards is the menu's doing.
        Time::timeScale = 0;
        world.Step();
        world.TakeLog();
    }

    test::World world;
    AudioSource* music = nullptr;
    AudioSource* tap = nullptr;
    SceneObject* popup = nullptr;
    MainMenuManager* menu = nullptr;
    UIButton* soundBtn = nullptr;
    UIButton* muteBtn = nullptr;
    SceneObject* panel = nullptr;
    SceneObject* loading = nullptr;
};

TEST(MainMenuManager, StartSetsTimeGoingAndFindsTheMusicAndItsTapSound) {
    MenuWorld w;
    EXPECT_EQ(Time::timeScale, 1);
    // The constructor sets neither of these two links, so finding them filled shows that the start
    // looked them up.
    EXPECT_EQ(w.menu->SoundMgr.Get(), &w.music->gameObject());
    EXPECT_EQ(w.menu->tapSound.Get(), w.tap);
}

TEST(MainMenuManager, TheSoundToggleTurnsTheMusicOnWhenItsArgumentIsTrue) {
    struct Case {
        bool isMute;
        const char* logged;
        bool soundShown, muteShown, playing;
    };
    // The argument works against its name: true plays the music and shows the sound button, false
    // silences it and shows the mute button. The log holds the argument itself, with a capital
    // letter.
    const Case cases[] = {
        {false, "False", false, true, false},
        {true, "True", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        MenuWorld w;
        // The music begins in the opposite state to the one expected, so a toggle that did nothing
        // would fail.
        if (!c.isMute) w.music->Play();
        w.menu->ToggleSound(c.isMute);
        EXPECT_EQ(w.world.TakeLog(), std::vector<std::string>{c.logged});
        EXPECT_EQ(w.soundBtn->gameObject().activeSelf(), c.soundShown);
        EXPECT_EQ(w.muteBtn->gameObject().activeSelf(), c.muteShown);
        EXPECT_EQ(w.music->isPlaying(), c.playing);
    }
}

TEST(MainMenuManager, PlayShowsTheLoadingPictureAndLoadsLevelSelectThreeSecondsLater) {
    MenuWorld w;
    w.menu->PlayGame();
    w.menu->PlayGame();  // a second press runs a second load of the same scene
    EXPECT_TRUE(w.tap->isPlaying());
    EXPECT_FALSE(w.panel->activeSelf());
    EXPECT_TRUE(w.loading->activeSelf());
    // The clock starts after both presses, with no frame between them, so the two loads fall due
    // together. The loop gives up after five seconds if neither changes the scene.
    const float from = Time::time;
    while (SceneManager::GetActiveScene().name == "MainMenu" && Time::time - from < 5) w.world.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "LevelSelect");
    // Two frames (0.0625 s) of slack cover a wait that ends on a frame and a scene change that
    // follows it.
    EXPECT_NEAR(Time::time - from, 3.0, 2 * kFrame);
    EXPECT_FALSE(w.world.LogHas("Exception in"));
}

TEST(MainMenuManager, ExitAsksTheQuitDialogueWithoutStoppingTime) {
    MenuWorld w;
    // MenuWorld has no ad manager, and without one there would be no request to count.
    w.world.Add<AdsManager>(w.world.Create("AdsManager"));
    w.menu->ExitApp();
    EXPECT_TRUE(w.popup->activeSelf());
    // Opening the dialogue with the back key stops time; from the menu's button it must keep
    // running.
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(w.tap->isPlaying()) << "no tap sound";
    EXPECT_EQ(test::CountLines(w.world.TakeLog(), "interstitial requested for AppExit"), 1);
    // The answer goes through the static instance, which has to be the same dialogue the menu
    // opened.
    QuitApp::instance->ExitNo();
    EXPECT_FALSE(w.popup->activeSelf());
}

// The fixture's policy address is not a web address: the opener refuses it.
TEST(MainMenuManager, TheWebButtonsOpenTheirPagesFromTheBuildSettings) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing and get the world
        // as an argument.
        void (*press)(MenuWorld&);
        bool taps;
        const char* line;
    };
    // No browser opens in a test run, so the log line is the evidence of which address was asked
    // for. The policy button sits on its own object and does not use the menu's tap sound, hence
    // its false.
    const Case cases[] = {
        {"more", [](MenuWorld& w) { w.menu->More(); }, true,
         "no browser in this run for https://example.com/store/apps/developer?id=Tester"},
        {"rate us", [](MenuWorld& w) { w.menu->RateUs(); }, true,
         "no browser in this run for https://example.com/store/apps/details?id=com.example.tester"},
        {"privacy policy",
         [](MenuWorld& w) { w.world.Add<PolicyBtnScript>(w.world.Create("Policy")).BtnClicked(); }, false,
         "refused to open \"javascript:alert(1)\": only http and https addresses are opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuWorld w;
        c.press(w);
        EXPECT_EQ(w.tap->isPlaying(), c.taps);
        EXPECT_EQ(test::CountLines(w.world.TakeLog(), c.line), 1);
    }
}

}  // namespace
}  // namespace hh
