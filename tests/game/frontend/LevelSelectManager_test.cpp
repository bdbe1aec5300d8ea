/*
 * Builds the level select screen inside the fixture's scene list and checks what its manager does
 * on waking and on each kind of press. The stored counter decides which buttons lose their
 * "Locked" tag, and a chosen level is stored at once while its scene loads later. SelectWorld
 * wires everything under an inactive host and activates it last, so a test must have its counter
 * ready when it builds the world. Timed effects are then followed by stepping frames and watching
 * the active scene.
 */
#include "game/frontend/LevelSelectManager.h"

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
#include "tests/support/World.h"

namespace hh {
namespace {

// A power of two is exact in binary, so adding up frame times brings no rounding drift: 16 frames
// are exactly half a second.
constexpr double kFrame = 1.0 / 32;

// Level select in the front end's fixture build (MainMenu, LevelSelect, House at 2, LevelOne at
// 3): `buttons` level buttons tagged "Locked", the strip (inactive), the popups, the loading
// picture and an ad manager. `unlocked` is stored first unless it is -1.
struct SelectWorld {
    explicit SelectWorld(int unlocked, int buttons = 10) : world(kFrame) {
        RegisterEverything(TypeRegistry::Instance());
        std::string error;
        EXPECT_TRUE(world.runtime().Get<SceneManager>().Configure(
            HH_SOURCE_ROOT "/tests/game/frontend/fixtures", error))
            << error;
        EXPECT_TRUE(world.runtime().Get<SceneManager>().LoadNow("LevelSelect", error)) << error;
        // Since -1 means absent here, the case for a negative counter has to use another value,
        // -3.
        if (unlocked != -1) Prefs::SetInt("UnlockedLevels", unlocked);
        world.Add<AdsManager>(world.Create("AdsManager"));

        SceneObject& host = world.Create("LevelSelectUI");
        host.SetActive(false);  // wired first, woken together as a scene load would
        tap = &world.Add<AudioSource>(host);
        // A tenth of a second of silence, 2205 samples at 22050 a second, is enough for the tap to
        // count as playing right after the press.
        tap->clip = std::make_shared<AudioClip>("tap", std::vector<float>(2205, 0.0f), 1, 22050);
        manager = &world.Add<LevelSelectManager>(host);
        // The buttons go into the list in slide order, and the manager unlocks by place in that
        // list. As children of the inactive host they stay asleep until it wakes.
        for (int i = 0; i < buttons; ++i) {
            SceneObject& slide = world.Create("Slide" + std::to_string(i + 1), &host);
            slide.tag = "Locked";
            manager->levelBtns.emplace_back(&world.Add<UIButton>(slide));
        }
        strip = &world.Create("Strip", &host);
        strip->SetActive(false);
        loading = &world.Create("LoadingImage", &host);
        loading->SetActive(false);
        video = &world.Create("VideoPopup", &host);
        popup = &world.Create("LockedPopup", &host);
        manager->SliderObj = strip;
        manager->loadingImage = loading;
        manager->watchVideoPopup = video;
        manager->popUPObject = popup;
        // Time starts stopped so that a scale of 1 afterwards can only come from the manager.
        Time::timeScale = 0;
        // Setup lines are dropped here, before the host wakes, so the log a test takes next begins
        // with what the manager writes on waking.
        world.TakeLog();
        host.SetActive(true);
    }

    [[nodiscard]] int UnlockedButtons() const {
        int n = 0;
        for (const auto& b : manager->levelBtns) n += b->gameObject().CompareTag("Untagged");
        return n;
    }

    test::World world;
    AudioSource* tap = nullptr;
    LevelSelectManager* manager = nullptr;
    SceneObject *strip = nullptr, *loading = nullptr, *video = nullptr, *popup = nullptr;
};

TEST(LevelSelectManager, UnlocksTheButtonsUpToTheStoredCounterAtCreation) {
    struct Case {
        const char* name;
        int stored;  // -1: absent
        int buttons;
        int unlocked;
        std::vector<std::string> log;
    };
    // An absent counter counts as 1, and zero or less unlocks nothing. A counter of 42 unlocks ten
    // of the twelve buttons, so two stay locked, yet the log shows the stored 42 and not the
    // capped number.
    const Case cases[] = {
        {"absent", -1, 10, 1, {"1  ..."}},
        {"four", 4, 10, 4, {"4  ..."}},
        {"all", 10, 10, 10, {"10  ..."}},
        {"above ten", 42, 12, 10, {"42  ..."}},
        {"none", 0, 10, 0, {"0  ..."}},
        {"below none", -3, 10, 0, {"-3  ..."}},
        {"fewer buttons than unlocked",
         7,
         5,
         5,
         {"7  ...",
          "LevelSelectManager: 7 levels are unlocked but there are only 5 level buttons; those are "
          "unlocked"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectWorld w(c.stored, c.buttons);
        EXPECT_EQ(Time::timeScale, 1);
        EXPECT_EQ(w.UnlockedButtons(), c.unlocked);
        // The count alone would not show which buttons were unlocked; they must be the first ones
        // in list order.
        for (int i = 0; i < c.buttons; ++i)
            EXPECT_EQ(w.manager->levelBtns[static_cast<std::size_t>(i)]->gameObject().tag,
                      i < c.unlocked ? "Untagged" : "Locked");
        EXPECT_EQ(w.world.TakeLog(), c.log);
    }
}

TEST(LevelSelectManager, TheStripStartsATenthOfASecondAfterTheTags) {
    SelectWorld w(3);
    // Three frames make 0.09375 s and four make 0.125 s, so the tenth of a second runs out within
    // the fourth frame.
    w.world.Advance(0.1 - kFrame);
    EXPECT_FALSE(w.strip->activeSelf());
    w.world.Step();
    EXPECT_TRUE(w.strip->activeSelf());
}

TEST(LevelSelectManager, ChoosingALevelStoresItAndLoadsItsScenePositionHalfASecondLater) {
    struct Case {
        int level;
        const char* scene;
        int buildIndex;
    };
    // The level number is not the build index: level 1 loads index 3, while 2 and 10 both load
    // index 2. For those two the stored level is what tells them apart.
    const Case cases[] = {{1, "LevelOne", 3}, {2, "House", 2}, {10, "House", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SelectWorld w(10);
        w.world.Step();
        w.world.TakeLog();
        w.manager->SelectLevel(c.level);
        // The loading advertisement is asked for in the same call, before any load (the fixture's
        // manager holds no placement records, so it names the request and lets it go).
        EXPECT_EQ(
            w.world.TakeLog(),
            std::vector<std::string>{
                "AdsManager: interstitial requested for Loading2, which has no placement record; ignored"});
        EXPECT_EQ(Prefs::GetInt("level"), c.level);
        EXPECT_EQ(LevelSelectManager::currentLevel, c.level);
        EXPECT_TRUE(w.loading->activeSelf());
        EXPECT_TRUE(w.tap->isPlaying());

        // The loop gives up after two seconds of game time, so a load that never comes fails the
        // checks below instead of looping on.
        const float from = Time::time;
        while (SceneManager::GetActiveScene().name == "LevelSelect" && Time::time - from < 2) w.world.Step();
        EXPECT_EQ(SceneManager::GetActiveScene().name, c.scene);
        EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, c.buildIndex);
        // The wait can only end on a frame and the scene change may take another, so two frames
        // (0.0625 s) are allowed.
        EXPECT_NEAR(Time::time - from, 0.5, 2 * kFrame);
    }
}

TEST(LevelSelectManager, ALevelOutsideTheGameIsNotChosen) {
    // 0 and 11 are the nearest numbers outside the range of 1 to 10.
    for (const int level : {0, 11, -1}) {
        SCOPED_TRACE(level);
        SelectWorld w(10);
        w.world.Step();
        // A known earlier choice is stored first, to show that a refused level leaves it alone and
        // does not reset it.
        Prefs::SetInt("level", 4);
        w.world.TakeLog();
        w.manager->SelectLevel(level);
        EXPECT_EQ(test::CountLines(w.world.TakeLog(), "there is no level " + std::to_string(level)), 1);
        EXPECT_EQ(Prefs::GetInt("level"), 4);
        EXPECT_FALSE(w.loading->activeSelf());
    }
}

TEST(LevelSelectManager, CloseShutsTheVideoPopupFirstAndBackGoesToTheMenu) {
    SelectWorld w(1);
    w.world.Step();
    // Both popups are open from the start, and one call closes just one of them, so it takes two
    // calls to clear the screen.
    w.manager->CloseNow();
    EXPECT_FALSE(w.video->activeSelf());
    EXPECT_TRUE(w.popup->activeSelf());
    w.manager->CloseNow();
    EXPECT_FALSE(w.popup->activeSelf());

    // Unlike choosing a level, going back has no delay: the menu is active after a single frame.
    w.manager->BackToMain();
    w.world.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
}

}  // namespace
}  // namespace hh
