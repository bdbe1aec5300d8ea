// The chase in the house's own content: seen at the edge of the neighbour's sight, a player who
// runs for a hiding place gets away; seen from close by, he is caught. The chase is felt while it
// lasts (the heartbeat and the red edge of the screen) and ends when he loses the player.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/scenarios/DriveClient.h"

namespace hh::test {
namespace {

using nlohmann::json;

// Level 2 in the back garden: the neighbour is put on the lawn east of the shed, the player
// south-west of him, both in the open.
void PlaceInTheGarden(DriveClient& game, double playerX, double playerZ) {
    game.StartLevel(2);
    game.Ok({{"cmd", "set"},
             {"path", "Neighbour"},
             {"type", "Transform"},
             {"field", "position"},
             {"value", {1, 0, 26}}});
    game.Ok({{"cmd", "set"},
             {"path", "Player"},
             {"type", "Transform"},
             {"field", "position"},
             {"value", {playerX, 1, playerZ}}});
    game.Ok({{"cmd", "step"}});
}

double Distance(DriveClient& game) {
    const json him = game.Neighbour();
    const json me = game.PlayerPosition();
    return std::hypot(him[0].get<double>() - me[0].get<double>(), him[2].get<double>() - me[2].get<double>());
}

TEST(HouseChase, SeenAtTheEdgeOfHisSightThePlayerRunsToTheShedAndGetsAway) {
    DriveClient game;
    PlaceInTheGarden(game, -7.5, 25.5);
    EXPECT_GT(Distance(game), 8.0);
    game.Advance(0.2);
    ASSERT_EQ(game.Get("Neighbour", "NeighbourController", "isFollowingPlayer"), true) << game.Where();
    EXPECT_EQ(game.Get("ChaseFeedback", "ChaseFeedback", "chasing"), true);
    EXPECT_EQ(game.Get("ChaseFeedback/Heartbeat", "AudioSource", "isPlaying"), true);

    // A moment to take it in, then a run for the shed and into it.
    game.Advance(0.3);
    EXPECT_GT(game.Get("GameUI/ChaseVignette", "UIGroup", "alpha").get<double>(), 0.8);
    ASSERT_TRUE(game.WalkTo(-8.2, 30, 5, 0.6, /*run=*/true)) << game.Where();
    ASSERT_TRUE(game.Click("GameUI/Controls/HideShed")) << game.Where();

    for (int i = 0; i < 40; ++i) {
        game.Advance(0.25);
        ASSERT_FALSE(game.Caught()) << game.Where();
    }
    EXPECT_FALSE(game.Failed());
    EXPECT_EQ(game.Get("Neighbour", "NeighbourController", "isFollowingPlayer"), false);
    EXPECT_EQ(game.Get("ChaseFeedback", "ChaseFeedback", "chasing"), false);
    EXPECT_EQ(game.Get("ChaseFeedback/Heartbeat", "AudioSource", "isPlaying"), false);
    EXPECT_EQ(game.Get("GameUI/ChaseVignette", "UIGroup", "alpha"), 0);
}

TEST(HouseChase, SeenFromCloseByThePlayerIsCaught) {
    DriveClient game;
    PlaceInTheGarden(game, -3, 26);
    ASSERT_LT(Distance(game), 4.5);
    // The same run for the shed starts too late.
    game.Advance(0.5);
    game.WalkTo(-8.2, 30, 5, 0.6, /*run=*/true);
    for (int i = 0; i < 20 && !game.Caught(); ++i) game.Advance(0.25);
    ASSERT_TRUE(game.Caught()) << game.Where();
    game.Advance(1.5);
    EXPECT_TRUE(game.Failed());
    EXPECT_TRUE(game.Active("GameUI/LevelFailedPanel"));
    EXPECT_EQ(game.Get("ChaseFeedback/Heartbeat", "AudioSource", "isPlaying"), false);
}

}  // namespace
}  // namespace hh::test
