/*
 * Checks when the consent question appears, how it stops game time, and how the player's answer
 * reaches the stored preferences and the advertisement manager. ConsentScene writes the stored
 * answers, builds the manager and the dialogue and runs one step, in which the dialogue reads
 * those answers and either opens the panel or starts the networks. The tests then call the button
 * methods directly and read the results from the panel, the time scale, the preferences and the
 * log.
 */
#include "game/ads/ConsentScript.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/RegisterGame.h"
#include "game/ads/AdsManager.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// The first scene's two components: the manager, and the consent dialogue with its panel, the
// panel as the scene built it (`panelActive`), and the stored answers before the start.
struct ConsentScene {
    // An empty optional leaves its key unwritten, which is a different start from a stored 0. The
    // flag for coming from another scene is likewise written only when it is not 0.
    explicit ConsentScene(std::optional<int> showConsent = std::nullopt,
                          std::optional<int> setConsent = std::nullopt, int comingFromOtherScene = 0,
                          bool panelActive = false) {
        RegisterGame(TypeRegistry::Instance());
        if (showConsent) Prefs::SetInt("showConsent", *showConsent);
        if (setConsent) Prefs::SetInt("setConsent", *setConsent);
        if (comingFromOtherScene) Prefs::SetInt("Coming_From_OtherScene", comingFromOtherScene);
        manager = &world.Add<AdsManager>(world.Create("AdsManager"));
        SceneObject& canvas = world.Create("ConsentCanvas");
        panel = &world.Create("ConsentPanel", &canvas);
        // Inactive by default, so a panel found open after the step was opened by the script and
        // not by the scene.
        panel->SetActive(panelActive);
        consent = &world.Add<ConsentScript>(canvas);
        // Must be set before the step, in which the script opens or leaves the panel.
        consent->dialog = panel.Get();
        world.Step();
    }
    bool PanelUp() const { return panel->activeSelf(); }

    // Declared first, so it is destroyed last, after the reference to the panel that lives in it.
    test::World world;
    AdsManager* manager = nullptr;
    ConsentScript* consent = nullptr;
    Ref<SceneObject> panel;
};

TEST(ConsentScriptTest, EachStartShowsTheQuestionOrPassesTheStoredAnswer) {
    struct Case {
        std::string name;
        std::optional<int> showConsent, setConsent;
        bool panel;
        float timeScale;
        bool initialised;
        bool consent;
        std::vector<std::string> lines;
    };
    // A stored showConsent of 0 asks again, as a missing one does; 1 uses the stored answer
    // instead. Only a setConsent of exactly 1 counts as Yes, so a missing value or 7 starts the
    // networks without consent.
    const Case cases[] = {
        {"fresh install",
         std::nullopt,
         std::nullopt,
         true,
         0,
         false,
         false,
         {"Initailizing start called..."}},
        {"after Yes", 1, 1, false, 1, true, true, {"FromAdsTrue", "Consent Given as True"}},
        {"after No", 1, 0, false, 1, true, false, {"FromAdsFalse", "Consent Given as False"}},
        {"after Decline", 0, 0, true, 0, false, false, {"Initailizing start called..."}},
        {"after the policy page alone", 1, std::nullopt, false, 1, true, false, {"Consent Given as False"}},
        {"setConsent other than 1", 1, 7, false, 1, true, false, {"Consent Given as False"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsentScene s(c.showConsent, c.setConsent);
        // Taken once into a variable because taking the log empties it and several lines are
        // counted below.
        const auto log = s.world.TakeLog();
        EXPECT_EQ(s.PanelUp(), c.panel);
        EXPECT_EQ(Time::timeScale, c.timeScale);
        EXPECT_EQ(s.manager->initialized(), c.initialised);
        EXPECT_EQ(AdsManager::userConsent, c.consent);
        for (const std::string& line : c.lines) EXPECT_EQ(test::CountLines(log, line), 1) << line;
        EXPECT_EQ(test::CountLines(log, "Initailizing start called..."), 1);
    }
}

TEST(ConsentScriptTest, ComingFromAnotherSceneSkipsTheConsentWorkOnceAndResetsTheKey) {
    // Stored answers of 0 and 0 would open the panel on an ordinary start, as the "after Decline"
    // row above shows, so a closed panel here is the work of the flag.
    ConsentScene s(0, 0, /*comingFromOtherScene=*/1, /*panelActive=*/false);
    EXPECT_FALSE(s.PanelUp()) << "neither shown nor hidden: left as the scene built it";
    EXPECT_EQ(Time::timeScale, 0) << "the time scale still follows the open question";
    EXPECT_FALSE(s.manager->initialized());
    EXPECT_FALSE(s.world.LogHas("Initailizing start called..."));
    // The default of -1 tells a key reset to 0 from a missing one. With the flag back at 0, the
    // next start does the consent work again.
    EXPECT_EQ(Prefs::GetInt("Coming_From_OtherScene", -1), 0);
}

TEST(ConsentScriptTest, TheAnswersStoreTheChoiceStartTheNetworksAndLetTimeRun) {
    struct Case {
        // A pointer to the button's method, so one loop body can press all three buttons.
        void (ConsentScript::*press)();
        std::string line;
        int showConsentAfter;
        int setConsentAfter;
        bool consent;
    };
    const Case cases[] = {
        {&ConsentScript::Yes, "Consent: Yes pressed Consent Given 1", 1, 1, true},
        {&ConsentScript::No, "Consent: No pressed Consent Given 0", 1, 0, false},
        {&ConsentScript::Decline, "Consent: Decline pressed Consent Given 0", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // No stored answers, so the question is open and game time stands still before the press.
        ConsentScene s;
        ASSERT_TRUE(s.PanelUp());
        (s.consent->*c.press)();
        EXPECT_FALSE(s.PanelUp());
        EXPECT_EQ(Time::timeScale, 1);
        // A missing key reads as 0 here, which is what the Decline row expects. For setConsent the
        // default is -1, so all three answers must really have written it.
        EXPECT_EQ(Prefs::GetInt("showConsent", 0), c.showConsentAfter) << "Decline leaves it unwritten";
        EXPECT_EQ(Prefs::GetInt("setConsent", -1), c.setConsentAfter);
        EXPECT_TRUE(s.manager->initialized());
        EXPECT_EQ(AdsManager::userConsent, c.consent);
        EXPECT_TRUE(s.world.LogHas(c.line));
        EXPECT_TRUE(s.world.LogHas(c.consent ? "FromAdsTrue" : "FromAdsFalse"));
    }
}

TEST(ConsentScriptTest, TheDialogCanBeReopenedAndAnsweredAgain) {
    ConsentScene s;
    s.consent->Yes();
    s.consent->ShowConsentDialog();
    EXPECT_TRUE(s.PanelUp());
    s.consent->No();
    // The second answer replaces the first both in the running manager, from true to false, and in
    // the stored value, from 1 to 0.
    EXPECT_FALSE(AdsManager::userConsent) << "withdrawn as easily as given";
    EXPECT_EQ(Prefs::GetInt("setConsent", -1), 0);
}

TEST(ConsentScriptTest, ThePolicyButtonSettlesTheQuestionAndOpensOnlyWebAddresses) {
    struct Case {
        std::string address;
        std::string line;
    };
    const Case cases[] = {
        {"https://example.com/privacy",
         "Application: no browser in this run for https://example.com/privacy"},
        {"javascript:alert(1)",
         "Application: refused to open \"javascript:alert(1)\": only http and https addresses are opened"},
        {"file:///etc/passwd",
         "Application: refused to open \"file:///etc/passwd\": only http and https addresses are opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        ConsentScene s;
        s.consent->PrivacyPolicy = c.address;
        s.consent->openPrivacyPolicy();
        EXPECT_TRUE(s.world.LogHas(c.line));
        // Stored even when the address is refused. By the start rules tested above, a later start
        // with no answer stored then skips the question and runs without consent.
        EXPECT_EQ(Prefs::GetInt("showConsent", -1), 1);
        EXPECT_TRUE(s.PanelUp()) << "the question still waits for an answer in this run";
        EXPECT_EQ(Time::timeScale, 0);
        EXPECT_FALSE(s.manager->initialized());
    }
}

TEST(ConsentScriptTest, QuittingClearsComingFromOtherScene) {
    ConsentScene s(1, 1);
    // Set after the start has already run, so only quitting can be what returns it to 0.
    Prefs::SetInt("Coming_From_OtherScene", 1);
    s.world.runtime().Quit();
    EXPECT_EQ(Prefs::GetInt("Coming_From_OtherScene", -1), 0);
}

}  // namespace
}  // namespace hh
