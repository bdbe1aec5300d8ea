// The way a new player goes, through the real program from a fresh data folder: the consent
// question with game time stopped, the logo and loading overlays over the menu once it is
// answered, the buttons sliding in, level select with only level 1 open, level 1 won, and on to
// level select with level 2 open and the strip standing on it; the menu entered again skips the
// overlays; two quick presses of the back key anywhere open the quit dialogue. The stand-in ad
// networks' test advertisements are held up until closed, and closed by their Close button, as a
// player closes them, where the game asks for one.

#include <gtest/gtest.h>

#include <string>

#include "tests/scenarios/DriveClient.h"
#include "tests/support/World.h"

namespace hh::test {
namespace {

using nlohmann::json;

constexpr const char* kYes = "ConsentCanvas/ConsentPanel/YesButton";
constexpr const char* kPlay = "MenuUI/MainMenuPanel/PlayButton";
constexpr const char* kAdPrivacy = "ConsentCanvas/PrivacyButton";
constexpr const char* kStrip = "LevelSelectUI/Strip";
constexpr const char* kSlides = "LevelSelectUI/Strip/Viewport/Content/Slide";
constexpr const char* kAdvert = "AdTestScreen/Advert";

class FrontEnd : public DriveClient {
public:
    std::string Scene() { return Ok({{"cmd", "scene"}})["scene"].get<std::string>(); }
    double TimeScale() { return Ok({{"cmd", "time"}})["timeScale"].get<double>(); }
    // A first start asks the consent question with game time stopped; Yes answers it. The test
    // advertisements then stay up until they are closed.
    void AnswerConsent() {
        ASSERT_TRUE(Active("ConsentCanvas/ConsentPanel"));
        EXPECT_EQ(TimeScale(), 0) << "the question stops game time";
        for (const char* network : {"Cobalt", "Granite", "Juniper", "Saffron"})
            Ok({{"cmd", "ads.set"}, {"network", network}, {"closeSeconds", 0}});
        ASSERT_TRUE(Click(kYes));
        EXPECT_EQ(TimeScale(), 1);
    }
    // Loads the menu as on a first start, answers the consent question and waits out the logo,
    // the loading bar and the buttons sliding in.
    void EnterMenuAfterConsent() {
        Ok({{"cmd", "load"}, {"scene", "MainMenu"}});
        Ok({{"cmd", "step"}, {"frames", 2}});
        AnswerConsent();
        Advance(8);
    }
    // Closes the test advertisement on screen by its Close button and names its network; empty
    // when none is up.
    std::string CloseAdvertisement() {
        const json advert = Ok({{"cmd", "object"}, {"path", kAdvert}});
        if (!advert.value("activeInHierarchy", false)) return "";
        const std::string network = Get(std::string(kAdvert) + "/Network", "UIText", "text");
        EXPECT_TRUE(Click(std::string(kAdvert) + "/CloseButton"));
        Ok({{"cmd", "step"}});
        EXPECT_FALSE(Active(kAdvert));
        return network;
    }
    double ButtonX(const std::string& path) {
        return Get(path, "RectTransform", "anchoredPosition")[0].get<double>();
    }
    bool Locked(int level) { return Object(kSlides + std::to_string(level))["tag"] == "Locked"; }
    // Waits in steps of a tenth of a second, at most `seconds`, until the scene is `name`.
    bool WaitForScene(const std::string& name, double seconds) {
        for (double t = 0; t < seconds; t += 0.1) {
            if (Scene() == name) return true;
            Advance(0.1);
        }
        return Scene() == name;
    }
    void PressBack() {
        Ok({{"cmd", "key"}, {"key", "Escape"}, {"action", "tap"}});
        Ok({{"cmd", "step"}, {"frames", 2}});
    }
};

TEST(FrontEnd, AFirstStartLeadsThroughTheMenuAndLevelOneToLevelSelectWithLevelTwoOpen) {
    FrontEnd game;
    game.Ok({{"cmd", "load"}, {"index", 0}});
    EXPECT_EQ(game.Scene(), "MainMenu");
    game.Ok({{"cmd", "step"}, {"frames", 2}});
    // While the question is open the overlays wait for the answer.
    game.Advance(8);
    EXPECT_EQ(CountLines(game.Log(), "MenuCall1"), 0);
    game.AnswerConsent();

    // The overlays play; the buttons wait off screen until the loading bar ends.
    EXPECT_TRUE(game.Active("Overlays/LogoOverlay"));
    EXPECT_TRUE(game.Active("Overlays/LoadingOverlay"));
    EXPECT_GT(game.ButtonX(kPlay), 0);
    EXPECT_LT(game.ButtonX(kAdPrivacy), -250) << "off screen, not over the loading bar";
    game.Advance(7.5);
    EXPECT_FALSE(game.Active("Overlays/LogoOverlay"));
    EXPECT_FALSE(game.Active("Overlays/LoadingOverlay"));
    EXPECT_DOUBLE_EQ(game.ButtonX(kPlay), -60);
    EXPECT_DOUBLE_EQ(game.ButtonX(kAdPrivacy), 310);
    EXPECT_EQ(game.Get("SoundManager", "AudioSource", "isPlaying"), true) << "the music from 6.5 s";
    const auto firstLog = game.Log();
    EXPECT_EQ(CountLines(firstLog, "splash ad"), 1);
    EXPECT_EQ(CountLines(firstLog, "MenuCall1"), 1);
    EXPECT_EQ(game.CloseAdvertisement(), "") << "no menu advertisement on the first entry";

    // Play: level select three seconds later, with level 1 alone open and centred.
    ASSERT_TRUE(game.Click(kPlay));
    EXPECT_TRUE(game.Active("MenuUI/LoadingImg"));
    ASSERT_TRUE(game.WaitForScene("LevelSelect", 4));
    game.Advance(1);
    EXPECT_TRUE(game.Active(kStrip));
    EXPECT_FALSE(game.Locked(1));
    EXPECT_TRUE(game.Locked(2));
    EXPECT_TRUE(game.Active(std::string(kSlides) + "2/Lock"));
    EXPECT_FALSE(game.Click(std::string(kSlides) + "2")) << "a slide beside the centre takes no click";
    EXPECT_EQ(game.Get("SoundManager", "AudioSource", "isPlaying"), true) << "the music plays on";

    // Level 1, its cutscene watched (the first time it cannot be skipped), then in behind him.
    ASSERT_TRUE(game.Click(std::string(kSlides) + "1"));
    EXPECT_EQ(game.Pref("level"), 1);
    EXPECT_NE(game.CloseAdvertisement(), "") << "the loading advertisement over level select";
    ASSERT_TRUE(game.WaitForScene("GamePlayLevel1", 2));
    game.Advance(36);
    ASSERT_TRUE(game.Active("GameUI/ObjectivePanel"));
    ASSERT_TRUE(game.Click("GameUI/ObjectivePanel/OkButton"));
    game.Ok({{"cmd", "step"}});
    EXPECT_EQ(game.Get("SoundManager", "AudioSource", "isPlaying"), false) << "the level stops the music";
    ASSERT_TRUE(game.WalkTo(0, -12.9));
    ASSERT_TRUE(game.WalkTo(0, -11));
    bool wasOutside = false;
    ASSERT_TRUE(game.WaitForNeighbour(
        [&](double, double z) {
            wasOutside = wasOutside || z < -0.5;
            return wasOutside && z > 1;
        },
        60));
    ASSERT_TRUE(game.WalkTo(0, -4, 10, 0.4, true));
    game.WalkTo(0, 4, 10, 0.4, true);
    game.ExpectCompletePanel();
    EXPECT_EQ(game.Pref("UnlockedLevels"), 2);
    EXPECT_NE(game.CloseAdvertisement(), "") << "the complete advertisement over the result";

    // Next level: level select again, level 2 open and the strip standing on it.
    ASSERT_TRUE(game.Click("GameUI/LevelCompletePanel/NextLevelButton"));
    ASSERT_TRUE(game.WaitForScene("LevelSelect", 6));
    game.Advance(3);
    EXPECT_FALSE(game.Locked(2));
    EXPECT_TRUE(game.Locked(3));
    EXPECT_FALSE(game.Active(std::string(kSlides) + "2/Lock"));
    EXPECT_NEAR(game.Get(kStrip + std::string("/Scrollbar"), "UIScrollbar", "value").get<double>(), 1.0 / 9,
                1e-3);
    EXPECT_EQ(game.Get(std::string(kSlides) + "2", "UIButton", "isInteractable"), true);
    EXPECT_EQ(game.Get(std::string(kSlides) + "3", "UIButton", "isInteractable"), false);
}

TEST(FrontEnd, TheMenuEnteredAgainSkipsTheOverlaysAndAsksForTheMenuAdvertisement) {
    FrontEnd game;
    game.EnterMenuAfterConsent();
    ASSERT_TRUE(game.Click("MenuUI/MainMenuPanel/PlayButton"));
    ASSERT_TRUE(game.WaitForScene("LevelSelect", 4));
    game.Advance(0.5);
    game.Log();

    ASSERT_TRUE(game.Click("LevelSelectUI/BackButton"));
    ASSERT_TRUE(game.WaitForScene("MainMenu", 1));
    game.Ok({{"cmd", "step"}, {"frames", 2}});
    EXPECT_FALSE(game.Active("Overlays/LogoOverlay"));
    EXPECT_FALSE(game.Active("Overlays/LoadingOverlay"));
    game.Advance(1);
    EXPECT_DOUBLE_EQ(game.ButtonX(kPlay), -60);
    EXPECT_DOUBLE_EQ(game.ButtonX(kAdPrivacy), 310);
    EXPECT_NE(game.CloseAdvertisement(), "") << "the menu advertisement of a later entry";
    EXPECT_EQ(CountLines(game.Log(), "splash ad"), 0);
    // One of each single instance: the copies in the scenes entered again removed themselves.
    EXPECT_EQ(game.Ok({{"cmd", "find"}, {"name", "SoundManager"}})["paths"].size(), 1u);
    EXPECT_EQ(game.Ok({{"cmd", "find"}, {"name", "QuitApp"}})["paths"].size(), 1u);
    EXPECT_EQ(game.Ok({{"cmd", "find"}, {"name", "AdsManager"}})["paths"].size(), 1u);

    // The toggle of the menu entered again works the music that stayed.
    ASSERT_TRUE(game.Click("MenuUI/MainMenuPanel/SoundToggle/SoundButton"));
    EXPECT_EQ(game.Get("SoundManager", "AudioSource", "isPlaying"), false);
    EXPECT_TRUE(game.Active("MenuUI/MainMenuPanel/SoundToggle/MuteButton"));
    ASSERT_TRUE(game.Click("MenuUI/MainMenuPanel/SoundToggle/MuteButton"));
    EXPECT_EQ(game.Get("SoundManager", "AudioSource", "isPlaying"), true);
    EXPECT_TRUE(game.Active("MenuUI/MainMenuPanel/SoundToggle/SoundButton"));
}

TEST(FrontEnd, TwoQuickBackPressesOpenTheQuitDialogueAndNoGoesBackToTheGame) {
    FrontEnd game;
    game.EnterMenuAfterConsent();
    game.PressBack();
    game.Advance(0.5);
    EXPECT_FALSE(game.Active("QuitApp/ExitPopup")) << "one press does nothing";
    game.PressBack();
    game.PressBack();
    EXPECT_TRUE(game.Active("QuitApp/ExitPopup"));
    EXPECT_EQ(game.TimeScale(), 0);
    EXPECT_NE(game.CloseAdvertisement(), "") << "the exit advertisement over the dialogue";
    ASSERT_TRUE(game.Click("QuitApp/ExitPopup/Box/NoButton"));
    EXPECT_FALSE(game.Active("QuitApp/ExitPopup"));
    EXPECT_EQ(game.TimeScale(), 1);

    // The menu's exit button asks too; "Yes" ends the program.
    ASSERT_TRUE(game.Click("MenuUI/MainMenuPanel/ExitButton"));
    EXPECT_TRUE(game.Active("QuitApp/ExitPopup"));
    EXPECT_NE(game.CloseAdvertisement(), "") << "the exit advertisement, from the fail-over network";
    const json yes = game.Ok({{"cmd", "click"}, {"path", "QuitApp/ExitPopup/Box/YesButton"}});
    EXPECT_EQ(yes["clicked"], true);
    EXPECT_EQ(yes.value("quit", false), true);
}

// The menu's ADVENTURE button leads to the adventure, whose pause panel leads back.
TEST(FrontEnd, TheAdventureIsReachedFromTheMenuAndLeadsBackToIt) {
    FrontEnd game;
    game.EnterMenuAfterConsent();
    EXPECT_DOUBLE_EQ(game.ButtonX("MenuUI/MainMenuPanel/AdventureButton"), -60) << "slid in with the others";
    ASSERT_TRUE(game.Click("MenuUI/MainMenuPanel/AdventureButton"));
    EXPECT_TRUE(game.Active("MenuUI/LoadingImg"));
    ASSERT_TRUE(game.WaitForScene("Adventure", 2));
    game.Advance(2.5);

    game.Ok({{"cmd", "key"}, {"key", "Escape"}, {"action", "tap"}});
    game.Advance(0.1);
    ASSERT_TRUE(game.Active("AdventureUI/PausePanel"));
    EXPECT_EQ(game.TimeScale(), 0);
    EXPECT_NE(game.CloseAdvertisement(), "") << "the pause advertisement, as in the house's levels";
    ASSERT_TRUE(game.Click("AdventureUI/PausePanel/MenuButton"));
    ASSERT_TRUE(game.WaitForScene("MainMenu", 1));
    game.Advance(0.5);
    EXPECT_EQ(game.TimeScale(), 1);
}

// `play --level N` starts on a level: the level's own quit dialogue is there, and no music.
TEST(FrontEnd, ALevelStartedStraightAwayAsksBeforeQuittingToo) {
    FrontEnd game;
    game.StartLevel(2);
    game.Advance(1);
    game.PressBack();
    game.PressBack();
    EXPECT_TRUE(game.Active("QuitApp/ExitPopup"));
    EXPECT_EQ(game.TimeScale(), 0);
    ASSERT_TRUE(game.Click("QuitApp/ExitPopup/Box/NoButton"));
    EXPECT_EQ(game.TimeScale(), 1);
    EXPECT_TRUE(game.Ok({{"cmd", "find"}, {"name", "SoundManager"}})["paths"].empty())
        << "no music in a level";
}

}  // namespace
}  // namespace hh::test
