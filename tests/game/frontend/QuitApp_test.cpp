/*
 * Drives the quit dialogue through the back key and through its own methods, watching the popup,
 * the time scale, the press counter and the advertisement requests. A first press is counted and a
 * timed reset forgets it; a second one before that reset opens the dialogue. The reset runs on
 * scaled time, so stopping time also stops the forgetting. The last test covers the rule that the
 * first dialogue stays and a later copy removes itself.
 */
#include "game/frontend/QuitApp.h"

#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/RegisterGame.h"
#include "game/ads/AdsManager.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// A quit dialogue kept across loads, its popup under it, and an ad manager.
struct QuitWorld {
    QuitWorld() {
        RegisterEverything(TypeRegistry::Instance());
        world.Add<AdsManager>(world.Create("AdsManager"));
        SceneObject& host = world.Create("QuitApp");
        popup = &world.Create("ExitPopup", &host);
        popup->SetActive(false);
        quit = &world.Add<QuitApp>(host);
        quit->ExitPopup = popup;
        // One frame lets the components start, and the log is then emptied so that ExitAds counts
        // only what a test causes.
        world.Step();
        world.TakeLog();
    }

    // The back key pressed and released: the release is read in the second frame.
    void PressBack() {
        Input::TapKey(KeyCode::Escape);
        world.Step(2);
    }

    // Taking the log also empties it, so a second call would count only newer requests.
    int ExitAds() { return test::CountLines(world.TakeLog(), "interstitial requested for AppExit"); }

    test::World world;
    SceneObject* popup = nullptr;
    QuitApp* quit = nullptr;
};

TEST(QuitApp, TwoBackPressesWithinTheWindowOpenTheDialogueAndStopTime) {
    struct Case {
        const char* name;
        float timeScale;    // while the presses are made
        double gapSeconds;  // of unscaled time between the two releases
        bool opens;
    };
    const Case cases[] = {
        {"a quick double press", 1, 0.2, true},
        {"the second press too late", 1, 0.45, false},
        // With time stopped the reset never comes: the first press is remembered.
        {"a slow double press while paused", 0, 2.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuitWorld w;
        Time::timeScale = c.timeScale;
        w.PressBack();
        EXPECT_EQ(w.quit->exitCount, 1);
        EXPECT_FALSE(w.popup->activeSelf()) << "one press does nothing visible";
        w.world.Advance(c.gapSeconds - 1.0 / 60);
        w.PressBack();
        EXPECT_EQ(w.popup->activeSelf(), c.opens);
        EXPECT_EQ(w.ExitAds(), c.opens ? 1 : 0);
        // Opening sets the counter back to 0. A second press that comes too late counts as a new
        // first one, so the counter reads 1 and not 2.
        EXPECT_EQ(w.quit->exitCount, c.opens ? 0 : 1);
        if (c.opens) {
            EXPECT_EQ(Time::timeScale, 0);
            // With time stopped, a reset still pending would wait and then fire once time runs
            // again, where it could wipe out a new first press.
            EXPECT_FALSE(w.quit->IsInvoking("disableDoubleClick"));
        }
    }
}

TEST(QuitApp, OnePressIsForgottenAfterTheWindow) {
    QuitWorld w;
    w.PressBack();
    // By 0.35 s the reset has run, so the press that follows is a first press again and opens
    // nothing.
    w.world.Advance(0.35);
    EXPECT_EQ(w.quit->exitCount, 0);
    w.PressBack();
    EXPECT_FALSE(w.popup->activeSelf());
}

TEST(QuitApp, NoClosesTheDialogueAndSetsTimeGoingAndYesQuits) {
    QuitWorld w;
    // These two presses are only a few frames apart, well inside the window.
    w.PressBack();
    w.PressBack();
    ASSERT_TRUE(w.popup->activeSelf());
    w.quit->ExitNo();
    EXPECT_FALSE(w.popup->activeSelf());
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(w.world.runtime().quitRequested());

    // The panel can also be opened directly, without any presses. Yes then only raises the
    // runtime's quit request, which is why the test can go on to read it.
    w.quit->ShowQuitPanel();
    w.quit->ExitYes();
    EXPECT_TRUE(w.world.runtime().quitRequested());
}

TEST(QuitApp, TheExitAdvertisementIsAskedForOnlyWhenAdsAreAllowed) {
    struct Case {
        const char* name;
        bool manager;
        int showAds;  // -1: not stored
        int ads;
    };
    // Only a stored 1 turns the request off: 0, 2 and an absent value all allow it. Without a
    // manager nothing is requested, but the popup must open all the same.
    const Case cases[] = {{"default", true, -1, 1},
                          {"ShowAds 0", true, 0, 1},
                          {"ShowAds 1", true, 1, 0},
                          {"ShowAds 2", true, 2, 1},
                          {"no manager", false, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuitWorld w;
        if (!c.manager) {
            // The removal is finished by the step that follows, so the manager is gone before the
            // panel opens.
            Destroy(&AdsManager::Instance->gameObject());
            w.world.Step();
        }
        if (c.showAds >= 0) Prefs::SetInt("ShowAds", c.showAds);
        w.quit->ShowQuitPanel();
        EXPECT_TRUE(w.popup->activeSelf());
        EXPECT_EQ(w.ExitAds(), c.ads);
    }
}

TEST(QuitApp, ALaterCopyRemovesItsObjectAndTheFirstStays) {
    QuitWorld w;
    EXPECT_EQ(QuitApp::instance.Get(), w.quit);
    // The kept scene is the one that survives loads, which is how a single dialogue can serve
    // scene after scene.
    EXPECT_EQ(w.quit->gameObject().scene(), &w.world.runtime().keptScene());

    // A Ref reads as false once its object is destroyed, so it can still be asked after the
    // removal, when a plain pointer would dangle.
    Ref<SceneObject> copy = &w.world.Create("QuitApp");
    Ref<SceneObject> copyPopup = &w.world.Create("ExitPopup", copy.Get());
    w.world.Add<QuitApp>(*copy).ExitPopup = copyPopup;
    // Two frames leave time for the copy to find the first dialogue and for its removal to be
    // carried out.
    w.world.Step(2);
    EXPECT_FALSE(copy);
    EXPECT_FALSE(copyPopup) << "the copy's dialogue goes with it";
    EXPECT_EQ(QuitApp::instance.Get(), w.quit);

    // The one left still answers the back key.
    w.PressBack();
    w.PressBack();
    EXPECT_TRUE(w.popup->activeSelf());
}

}  // namespace
}  // namespace hh
