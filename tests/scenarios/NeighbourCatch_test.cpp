// A level played through the real program's drive protocol on the test gameplay scene: level 2
// is started from the objective panel, the player walks into the neighbour's sight, is chased and
// caught, and the level ends with the failed panel.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/scenarios/DriveClient.h"

namespace hh::test {
namespace {

using nlohmann::json;

using Drive = DriveClient;

bool Has(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

TEST(NeighbourCatch, WalkingIntoHisSightInLevelTwoFailsTheLevel) {
    Drive game;
    game.Ok({{"cmd", "prefs.set"}, {"key", "level"}, {"value", 2}});
    game.Ok({{"cmd", "load"}, {"scene", "GamePlayTest"}});
    game.Ok({{"cmd", "advance"}, {"seconds", 0.5}});
    EXPECT_EQ(game.Get("GameManager", "ScriptManager", "level"), 2);

    // OK on the objective panel starts the level: the neighbour appears on his route.
    EXPECT_FALSE(game.Active("Neighbour"));
    EXPECT_EQ(game.Ok({{"cmd", "click"}, {"path", "GameUI/ObjectivePanel/OkButton"}})["clicked"], true);
    game.Ok({{"cmd", "step"}});
    EXPECT_TRUE(game.Active("Neighbour"));
    EXPECT_FALSE(game.Active("GameUI/ObjectivePanel"));
    game.Log();

    // The player walks straight ahead, north, toward the neighbour's route.
    game.Ok({{"cmd", "axis"}, {"name", "Vertical"}, {"value", 1}});
    double walked = 0;
    bool chased = false;
    while (walked < 15 && game.Get("Neighbour", "NeighbourController", "caught") != true) {
        game.Ok({{"cmd", "advance"}, {"seconds", 0.1}});
        walked += 0.1;
        chased = chased || game.Get("Neighbour", "NeighbourController", "isFollowingPlayer") == true;
    }
    ASSERT_EQ(game.Get("Neighbour", "NeighbourController", "caught"), true) << "not caught in 15 s";
    EXPECT_TRUE(chased);
    auto log = game.Log();
    EXPECT_TRUE(Has(log, "stop"));
    EXPECT_TRUE(Has(log, "level failed"));
    EXPECT_EQ(game.Get("Player", "PlayerController", "movementLock"), true);
    EXPECT_EQ(game.Get("GameManager", "ScriptManager", "levelfailed"), true);

    // The failed panel comes up a second after the catch, the blood overlay going with it.
    EXPECT_FALSE(game.Active("GameUI/LevelFailedPanel"));
    game.Ok({{"cmd", "advance"}, {"seconds", 1.2}});
    EXPECT_TRUE(game.Active("GameUI/LevelFailedPanel"));
    EXPECT_FALSE(game.Active("GameUI/BloodImage"));
    EXPECT_FALSE(game.Active("GameUI/Controls"));
    EXPECT_EQ(game.Get("Player", "PlayerController", "health"), 0);
}

}  // namespace
}  // namespace hh::test
