/*
 * Exercises a simulated advertising kit: per-network settings, loads that take time and may not
 * fill, a test advertisement on screen, and one network's interface on top of these. The settings
 * held by the host decide how long a load takes and how often it fills. Outcomes reach the caller
 * through callbacks while the world steps, so the tests step or advance before reading them. The
 * screen shows one advertisement at a time and belongs to the host, which the tests fetch from
 * their world.
 */
#include "kits/adsdk/AdSdkHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/RegisterEngineUI.h"
#include "kits/adsdk/AdLoad.h"
#include "kits/adsdk/JuniperAds.h"
#include "tests/support/World.h"

namespace hh {
namespace {

class AdSdkTest : public ::testing::Test {
protected:
    // The UI types are registered before a test first asks for the host, whose screen is part of
    // the UI.
    AdSdkTest() { RegisterEngineUI(TypeRegistry::Instance()); }
    AdSdkHost& host() { return world.runtime().Get<AdSdkHost>(); }
    test::World world;
};

TEST(AdNetworkBehaviourTest, SettingsApplyAllOrNothing) {
    struct Case {
        Json given;
        std::string error;  // empty: applied
    };
    // In the third case a valid fill comes before a bad loadSeconds. It checks that values are
    // validated before any is stored, since fill must not change either.
    const Case cases[] = {
        {{{"fill", 0.25}, {"loadSeconds", 2}, {"outcome", "Skipped"}, {"closeSeconds", 3}}, ""},
        {{{"fill", 1.5}}, "\"fill\" must be a number from 0 to 1, got 1.5"},
        {{{"fill", 0.5}, {"loadSeconds", -1}},
         "\"loadSeconds\" must be a number of seconds from 0 to 3600, got -1"},
        {{{"outcome", "Maybe"}},
         "\"outcome\" must be \"Finished\", \"Skipped\" or \"Failed\", got \"Maybe\""},
        {{{"fil", 1}}, "unknown key \"fil\" (keys: fill, loadSeconds, outcome, closeSeconds)"},
        {Json::array(), "expected an object of fill, loadSeconds, outcome, closeSeconds, got []"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.dump());
        AdNetworkBehaviour b;
        std::string error;
        // Apply returns true exactly when the case expects no error, and then the error string
        // stays empty as well.
        EXPECT_EQ(b.Apply(c.given, error), c.error.empty());
        EXPECT_EQ(error, c.error);
        if (!c.error.empty()) {
            // AdNetworkBehaviour has to stay at its defaults after a refusal, so its JSON is
            // compared with that of a new object.
            EXPECT_EQ(b.ToJson(), AdNetworkBehaviour{}.ToJson()) << "nothing applied";
        }
    }
}

TEST_F(AdSdkTest, ALoadTakesItsRealTimeFillsByChanceAndReportsBetweenFrames) {
    host().behaviour(AdNetworkId::Granite).loadSeconds = 2;
    AdLoad load(AdNetworkId::Granite);
    std::vector<bool> reports;
    // With game time stopped, a load that counted scaled time would never finish.
    Time::timeScale = 0;  // loads run on real time
    load.Load([&](bool filled, const std::string&) { reports.push_back(filled); });
    EXPECT_TRUE(load.loading());
    world.Advance(1.9);
    // 1.9 s is short of the 2 s set above, and the next 0.2 s carries the load past it.
    EXPECT_TRUE(reports.empty());
    world.Advance(0.2);
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_TRUE(load.ready());

    // A fill chance of a quarter fills about a quarter of the loads.
    host().behaviour(AdNetworkId::Granite).fill = 0.25f;
    // With no load time, a single step is enough to settle each of the 400 loads.
    host().behaviour(AdNetworkId::Granite).loadSeconds = 0;
    int filled = 0;
    for (int i = 0; i < 400; ++i) {
        load.Load();
        world.Step();
        // The bool adds one for each filled load, and every new Load replaces the previous result.
        filled += load.ready();
    }
    // 400 loads at 0.25 give 100 on average with a standard deviation of about 8.7, so limits of
    // 60 and 140 lie more than four deviations away.
    EXPECT_GT(filled, 60);
    EXPECT_LT(filled, 140);
}

TEST_F(AdSdkTest, TheTestAdvertisementClosesByItsKeyOrItsTimerAndReportsOnce) {
    int closes = 0;
    // The fourth value is the closing time in seconds; 0 means the advertisement does not close by
    // itself.
    ASSERT_TRUE(host().screen().Show({AdNetworkId::Juniper, "Interstitial", "video", 0, [&] { ++closes; }}));
    EXPECT_FALSE(host().screen().Show({AdNetworkId::Cobalt, "Interstitial", "x", 0, nullptr}))
        << "one at a time";
    EXPECT_EQ(host().screen().Description(), "Juniper Interstitial video");
    world.Advance(10);
    EXPECT_TRUE(host().screen().showing()) << "no timer set: only its button or key close it";
    Input::TapKey(KeyCode::Return);
    world.Step(2);
    EXPECT_FALSE(host().screen().showing());
    EXPECT_EQ(closes, 1);

    ASSERT_TRUE(
        host().screen().Show({AdNetworkId::Saffron, "Interstitial", "default zone", 3, [&] { ++closes; }}));
    world.Advance(2.9);
    EXPECT_TRUE(host().screen().showing());
    world.Advance(0.2);
    EXPECT_FALSE(host().screen().showing());
    // The timer has already closed it, so Close finds nothing to do and returns false.
    EXPECT_FALSE(host().screen().Close());
    // The extra step gives a duplicate report time to arrive before the count is read.
    world.Step();
    EXPECT_EQ(closes, 2);
}

TEST_F(AdSdkTest, JuniperReportsFailedForAPlacementNotReadyAndReloadsAfterAShow) {
    JuniperAds& juniper = JuniperAds::Current();
    std::vector<JuniperShowResult> results;
    auto options = [&] { return JuniperShowOptions{[&](JuniperShowResult r) { results.push_back(r); }}; };
    // Showing before Initialize still answers the caller, with Failed, so code waiting for the
    // result is not left hanging.
    juniper.Show(JuniperAds::kRewardedPlacement, options());
    world.Step();
    EXPECT_EQ(results, std::vector<JuniperShowResult>{JuniperShowResult::Failed}) << "not initialised";

    juniper.Initialize("game", false);
    // Repeating the call must not disturb the load under way: the placement still has to be ready
    // 1.1 s later.
    juniper.Initialize("game", false);
    world.Advance(1.1);
    ASSERT_TRUE(juniper.IsReady(JuniperAds::kRewardedPlacement));
    juniper.Show(JuniperAds::kRewardedPlacement, options());
    // A show uses up the loaded advertisement at once, while it is still on screen.
    EXPECT_FALSE(juniper.IsReady(JuniperAds::kRewardedPlacement));
    host().screen().Close();
    // This covers both the report of the result and the automatic reload that follows the show.
    world.Advance(1.1);
    EXPECT_EQ(results.back(), JuniperShowResult::Finished);
    EXPECT_TRUE(juniper.IsReady(JuniperAds::kRewardedPlacement)) << "loaded again by itself";
}

}  // namespace
}  // namespace hh
