// Advertising through the real program's drive protocol, from a fresh data folder: the first
// scene asks the consent question with game time stopped, Yes starts the networks, a won level's
// result asks for its interstitial, and the test advertisement covers the screen (a screenshot is
// taken of it) until it is closed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/scenarios/DriveClient.h"

namespace hh::test {
namespace {

constexpr const char* kYes = "ConsentCanvas/ConsentPanel/YesButton";
constexpr const char* kAdvert = "AdTestScreen/Advert";

int Count(const std::vector<std::string>& log, const std::string& line) {
    int n = 0;
    for (const auto& l : log) n += l == line;
    return n;
}

TEST(AdsConsent, YesStartsTheNetworksAndAWonLevelShowsItsInterstitialUntilClosed) {
    DriveClient game;
    game.Ok({{"cmd", "load"}, {"scene", "MainMenu"}});
    game.Ok({{"cmd", "step"}, {"frames", 2}});

    // A fresh install: the question is up, game time stands still, no network has started.
    EXPECT_TRUE(game.Active("ConsentCanvas/ConsentPanel"));
    EXPECT_TRUE(game.Active("ConsentCanvas/PrivacyButton"));
    EXPECT_EQ(game.Ok({{"cmd", "time"}})["timeScale"], 0);
    EXPECT_EQ(game.Get("AdsManager", "AdsManager", "initialized"), false);
    EXPECT_EQ(Count(game.Log(), "Initailizing start called..."), 1);

    ASSERT_TRUE(game.Click(kYes));
    EXPECT_FALSE(game.Active("ConsentCanvas/ConsentPanel"));
    EXPECT_EQ(game.Ok({{"cmd", "time"}})["timeScale"], 1);
    EXPECT_EQ(game.Pref("showConsent"), 1);
    EXPECT_EQ(game.Pref("setConsent"), 1);
    const auto started = game.Log();
    for (const char* line :
         {"FromAdsTrue", "SaffronInit", "Granite initialize", "Consent: Yes pressed Consent Given 1"})
        EXPECT_EQ(Count(started, line), 1) << line;

    // The networks fill; the manager rides along into the level.
    game.Advance(1.5);
    game.Ok({{"cmd", "ads.set"}, {"network", "Cobalt"}, {"closeSeconds", 0}});
    game.StartLevel(2);
    EXPECT_EQ(game.Get("AdsManager", "AdsManager", "initialized"), true);

    game.Ok({{"cmd", "call"}, {"path", "GameManager"}, {"type", "ScriptManager"}, {"op", "LevelComplete"}});
    game.Advance(1.5);
    ASSERT_TRUE(game.Complete());
    ASSERT_TRUE(game.Active(kAdvert)) << "the complete interstitial is on screen";
    EXPECT_EQ(game.Get("AdTestScreen/Advert/Network", "UIText", "text"), "Cobalt");
    EXPECT_EQ(game.Get("AdTestScreen/Advert/Badge", "UIText", "text"), "TEST ADVERTISEMENT");
    const std::string shot = game.Ok({{"cmd", "screenshot"}, {"file", "complete-interstitial.png"}})["file"];
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);

    // It covers the result panel until closed: the panel's buttons cannot be reached through it.
    EXPECT_FALSE(game.Click("GameUI/LevelCompletePanel/MenuButton"));
    const auto closed = game.Ok({{"cmd", "ads.close"}});
    EXPECT_EQ(closed["closed"], true);
    EXPECT_EQ(closed["ad"], "Cobalt Interstitial cobalt-test-interstitial");
    game.Ok({{"cmd", "step"}});
    EXPECT_FALSE(game.Active(kAdvert));
    EXPECT_EQ(game.Ok({{"cmd", "ads.close"}})["closed"], false) << "nothing left to close";
}

TEST(AdsConsent, TheCloseButtonTakesTheAdvertisementAwayAndTheNextStartAsksNothing) {
    DriveClient game;
    game.Ok({{"cmd", "load"}, {"scene", "MainMenu"}});
    game.Ok({{"cmd", "step"}});
    ASSERT_TRUE(game.Click("ConsentCanvas/ConsentPanel/NoButton"));
    game.Advance(1.5);
    game.Ok({{"cmd", "ads.set"}, {"network", "Cobalt"}, {"closeSeconds", 0}});
    game.Ok({{"cmd", "call"},
             {"path", "AdsManager"},
             {"type", "AdsManager"},
             {"op", "ShowInterstitial"},
             {"arg", 0}});
    ASSERT_TRUE(game.Active(kAdvert));
    ASSERT_TRUE(game.Click("AdTestScreen/Advert/CloseButton"));
    game.Ok({{"cmd", "step"}});
    EXPECT_FALSE(game.Active(kAdvert));

    // Back to the first scene: the kept manager stays the one, and the stored No is passed at once.
    game.Log();
    game.Ok({{"cmd", "load"}, {"scene", "MainMenu"}});
    game.Ok({{"cmd", "step"}, {"frames", 2}});
    EXPECT_FALSE(game.Active("ConsentCanvas/ConsentPanel"));
    const auto log = game.Log();
    EXPECT_EQ(Count(log, "Consent Given as False"), 1);
    EXPECT_EQ(Count(log, "FromAdsFalse"), 1);
    // The Privacy button brings the question back.
    ASSERT_TRUE(game.Click("ConsentCanvas/PrivacyButton"));
    EXPECT_TRUE(game.Active("ConsentCanvas/ConsentPanel"));
}

TEST(AdsConsent, TheTestSceneRewardsAWatchedVideoAndNotASkippedOne) {
    DriveClient game;
    game.Ok({{"cmd", "load"}, {"scene", "AdsTest"}});
    game.Ok({{"cmd", "step"}});
    ASSERT_TRUE(game.Click(kYes));
    game.Advance(1.5);
    game.Ok({{"cmd", "ads.set"}, {"network", "Juniper"}, {"outcome", "Skipped"}});
    // The rewarded rotation: Cobalt (watched to the end), then Juniper (set to be skipped).
    for (const char* expected : {"Reward Given", ""}) {
        game.Ok({{"cmd", "set"},
                 {"path", "AdsTestUI/DebugText"},
                 {"type", "UIText"},
                 {"field", "text"},
                 {"value", ""}});
        ASSERT_TRUE(game.Click("AdsTestUI/RewardedButton"));
        ASSERT_TRUE(game.Active(kAdvert));
        ASSERT_TRUE(game.Click("AdTestScreen/Advert/CloseButton"));
        game.Ok({{"cmd", "step"}, {"frames", 3}});
        EXPECT_EQ(game.Get("AdsTestUI/DebugText", "UIText", "text"), expected);
    }
    EXPECT_EQ(Count(game.Log(), "Ad Skipped"), 1);
}

}  // namespace
}  // namespace hh::test
