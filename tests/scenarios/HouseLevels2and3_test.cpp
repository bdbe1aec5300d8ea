// Levels 2 and 3 of the house (content/templates/house/level2.json, level3.json) played through
// `hushhouse drive` with the neighbour patrolling: the player walks for real (DriveClient::WalkTo),
// waits out of sight while the neighbour passes, and reaches the complete panel; level 2 by the
// script the headless demo plays (content/demo/level2.json), level 3 with the key in hand. And
// level 3 lost by walking straight up the corridor at the start.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/scenarios/DriveClient.h"

namespace hh::test {
namespace {

using nlohmann::json;

// The story props' shared button, which the pictures offer.
const std::string kInteract = "GameUI/Controls/InteractButton";

class HouseDrive : public DriveClient {
public:
    void Play(const json& step) { PlayDemoStep(step); }
};

TEST(HouseLevel2, TheDemoSlipsIntoTheLivingRoomAndLooksThroughThePictures) {
    std::ifstream file(std::string(HH_CONTENT_DIR) + "/demo/level2.json");
    ASSERT_TRUE(file) << "content/demo/level2.json";
    const json demo = json::parse(file);
    ASSERT_EQ(demo["level"], 2);

    HouseDrive game;
    game.Ok({{"cmd", "prefs.set"}, {"key", "level"}, {"value", 2}});
    game.Ok({{"cmd", "load"}, {"scene", demo["scene"].get<std::string>()}});
    game.Advance(0.5);
    for (const json& step : demo["steps"]) {
        game.Play(step);
        ASSERT_FALSE(game.Caught()) << "caught at " << step.dump() << "; " << game.Where();
        if (step.value("click", "") == kInteract) {
            // The pictures come off the wall onto the panel, the house first; the player is taken
            // away, and his leaving the pictures' trigger hides the shared button.
            EXPECT_TRUE(game.Active("GameUI/StoryPanels/PicturesPanel"));
            EXPECT_FALSE(game.Active(kInteract));
            // The button carries every prop's handler; the other levels' props stay shut.
            EXPECT_FALSE(game.Active("GameUI/StoryPanels/MapPanel/Sheet1"));
            EXPECT_FALSE(game.Active("GameUI/StoryPanels/BookPanel/Story"));
            EXPECT_TRUE(game.Active("GameUI/StoryPanels/PicturesPanel/PageTurn/Gallery/House"));
            EXPECT_FALSE(game.Active("Levels/Level2/Destination/WallPictures"));
        }
        if (step.value("click", "") == "GameUI/StoryPanels/PicturesPanel/NextButton") {
            EXPECT_FALSE(game.Active("GameUI/StoryPanels/PicturesPanel/PageTurn/Gallery/House"));
            EXPECT_TRUE(game.Active("GameUI/StoryPanels/PicturesPanel/PageTurn/Gallery/Girl"));
            EXPECT_FALSE(game.Complete()) << "only OK completes the level";
        }
    }
    EXPECT_TRUE(game.Active("GameUI/LevelCompletePanel")) << game.Where();
    EXPECT_TRUE(game.Complete());
}

TEST(HouseLevel2, TheShutLivingRoomDoorKeepsThePlayerFromThePictures) {
    HouseDrive game;
    game.StartLevel(2);
    // Straight for the pictures before the neighbour has opened the door: it holds him in the hall.
    EXPECT_TRUE(game.WalkTo(-2.5, 5.9));
    EXPECT_TRUE(game.WalkTo(-2.5, 4.3));
    EXPECT_FALSE(game.WalkTo(-3.6, 4.1, 3));
    EXPECT_FALSE(game.Active(kInteract));
}

// Level 3: round by the dining room while the neighbour is out in the back garden.
const std::vector<std::pair<double, double>> kToTheKey = {{1.2, 10},  {3.4, 12}, {6.5, 9.5},
                                                          {9.8, 8.8}, {10, 7.2}, {10, 5.6}};
const std::vector<std::pair<double, double>> kToTheCorridor = {{10, 8.6}, {4, 11.6}, {3, 12}};

TEST(HouseLevel3, WaitingForTheNeighbourToGoOutTheKeyReachesTheStudyDoor) {
    HouseDrive game;
    game.StartLevel(3);
    // From the hall he is seen going through the dining room and out of the back door.
    game.Advance(6.5);
    ASSERT_FALSE(game.Caught());
    ASSERT_TRUE(game.WalkRoute(kToTheKey)) << game.Where();
    EXPECT_TRUE(game.Active("Player/Main Camera/Key"));
    EXPECT_FALSE(game.Active("Levels/Level3/KeyOnDrawer"));
    EXPECT_FALSE(game.Complete());
    ASSERT_TRUE(game.WalkRoute(kToTheCorridor)) << game.Where();
    // The study door's point stops him as it completes the level, short of where he was heading.
    game.WalkTo(-2.1, 12);
    game.ExpectCompletePanel();
    EXPECT_TRUE(game.Active("Player/Main Camera/Key"));
}

TEST(HouseLevel3, GoingStraightUpTheCorridorMeetsTheNeighbour) {
    HouseDrive game;
    game.StartLevel(3);
    game.WalkRoute(kToTheKey);
    ASSERT_TRUE(game.Caught()) << game.Where();
    EXPECT_TRUE(game.Get("GameManager", "ScriptManager", "levelfailed") == true);
    game.Advance(1.2);
    EXPECT_TRUE(game.Active("GameUI/LevelFailedPanel"));
    EXPECT_FALSE(game.Active("GameUI/LevelCompletePanel"));
}

}  // namespace
}  // namespace hh::test
