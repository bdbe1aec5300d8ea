// Levels 5 (the map pieces) and 6 (the diary and the note) of the house, played through the real
// program with the neighbour on his rounds: the player walks with the stick, opens the doors with
// their unlock buttons, waits behind walls until the neighbour has gone by, uses the props'
// buttons and reaches the complete panel; and one careless walk into the neighbour's way ends on
// the failed panel.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/scenarios/DriveClient.h"

namespace hh::test {
namespace {

using nlohmann::json;

const std::string kMapPanel = "GameUI/StoryPanels/MapPanel/";
const std::string kBookPanel = "GameUI/StoryPanels/BookPanel/";
// The story props' shared button: every prop's handler is on it, each acting for its own prop.
const std::string kInteract = "GameUI/Controls/InteractButton";
const std::vector<std::string> kStoryPanels = {kMapPanel + "Sheet1", kMapPanel + "Sheet2",
                                               kMapPanel + "Sheet3", kBookPanel + "Story",
                                               "GameUI/StoryPanels/PicturesPanel"};

// The unlock buttons of the hinged doors (the study door shares the one of the controls).
const std::vector<std::string> kUnlockButtons = {
    "GameUI/Controls/UnlockButton",
    "Doors/LivingDoor/UnlockCanvas/UnlockButton",
    "Doors/KitchenDoor/UnlockCanvas/UnlockButton",
};

class Player : public DriveClient {
public:
    // Walks to (x, z) as a player would through the house's doors: when a shut door stops him he
    // presses its unlock button (facing a little north of east when heading east, so that the leaf
    // swings away from him), and when it offers none (it shut while he stood in its reach) he
    // steps back out of its reach and comes again.
    bool Go(double x, double z, bool run = false) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (WalkTo(x, z, 30, 0.4, run)) return true;
            // A final destination on the way locks him where it ended the level.
            if (Over()) return Get("GameManager", "ScriptManager", "levelcomplete") == true;
            const json p = PlayerPosition();
            const double dx = x - p[0].get<double>(), dz = z - p[2].get<double>();
            const double length = std::hypot(dx, dz);
            bool unlocked = false;
            for (const std::string& button : kUnlockButtons) {
                if (!Active(button)) continue;
                double yaw = std::atan2(dx, dz) * 180 / 3.14159265358979;
                if (yaw >= 85 && yaw <= 120) yaw = 80;
                Ok({{"cmd", "set"},
                    {"path", "Player"},
                    {"type", "Transform"},
                    {"field", "euler"},
                    {"value", {0, yaw, 0}}});
                EXPECT_TRUE(Click(button)) << button;
                Advance(1.1);
                unlocked = true;
                break;
            }
            if (!unlocked) {
                WalkTo(p[0].get<double>() - dx / length * 1.8, p[2].get<double>() - dz / length * 1.8, 3,
                       0.3);
            }
        }
        return false;
    }
    bool GoAlong(const std::vector<std::array<double, 2>>& points, bool run = false) {
        for (const auto& [x, z] : points) {
            if (Over()) break;
            if (!Go(x, z, run)) {
                ADD_FAILURE() << "stopped short of (" << x << ", " << z << "); " << Where();
                return false;
            }
        }
        return true;
    }

    void ExpectNotSeenYet() { EXPECT_FALSE(Failed()) << "caught; " << Where(); }
};

// Opens the prop the player stands at with the shared interact button, which must open its panel
// and no other, and closes the panel with OK, which takes the button away at once: a second press
// before the hand-over would open the panel again for a prop about to go.
void UseProp(Player& game, const std::string& panel) {
    ASSERT_TRUE(game.Active(kInteract)) << "not offered at " << game.PlayerPosition().dump();
    ASSERT_TRUE(game.Click(kInteract));
    for (const std::string& each : kStoryPanels) EXPECT_EQ(game.Active(each), each == panel) << each;
    EXPECT_FALSE(game.Active("GameUI/Map")) << "the map makes way for " << panel;
    ASSERT_TRUE(game.Click(panel + "/OkButton"));
    EXPECT_FALSE(game.Active(panel));
    EXPECT_FALSE(game.Active(kInteract));
    EXPECT_FALSE(game.Click(kInteract));
}

TEST(HouseLevel5, ThePiecesOfTheMapAreGatheredBehindHisBack) {
    Player game;
    game.StartLevel(5);

    // The living room's piece, pinned to its north wall, while he comes through the kitchen.
    ASSERT_TRUE(game.GoAlong({{-3, 4}, {-8.5, 7.4}}));
    UseProp(game, kMapPanel + "Sheet1");
    game.Advance(1.2);
    EXPECT_TRUE(game.Active("Levels/Level5/Destination2")) << "the kitchen's piece is next";
    const json left = game.Object("Levels/Level5")["children"];
    EXPECT_EQ(std::find(left.begin(), left.end(), "Destination"), left.end()) << "the first piece is taken";

    // Behind the living room's wall while he stands in the hall; then, once he is back in the
    // dining room, a run to the kitchen counter and on to the study desk.
    ASSERT_TRUE(game.WaitForNeighbour([](double x, double) { return x < 2; }));
    ASSERT_TRUE(game.WaitForNeighbour([](double, double z) { return z > 10; }));
    game.ExpectNotSeenYet();
    ASSERT_TRUE(game.GoAlong({{-3, 4}, {2.2, 4}, {4.2, 4}, {6.2, 1.3}}, true));
    UseProp(game, kMapPanel + "Sheet2");
    ASSERT_TRUE(game.GoAlong({{4, 4}, {2, 4}, {0, 8}, {0, 11}, {-1.8, 12}, {-4, 12}, {-5, 9.9}}));
    game.ExpectNotSeenYet();
    EXPECT_TRUE(game.Active("Levels/Level5/Destination3"));
    UseProp(game, kMapPanel + "Sheet3");
    game.ExpectCompletePanel();
}

TEST(HouseLevel6, TheDiaryIsReadWhileHeIsInTheKitchen) {
    Player game;
    game.StartLevel(6);

    // Out of the corridor into the dining room's corner behind its wall, while he comes up the
    // hall into the study and goes back to the kitchen.
    ASSERT_TRUE(game.GoAlong({{2, 12}, {4, 11.5}, {5, 9.6}}));
    ASSERT_TRUE(game.WaitForNeighbour([](double, double z) { return z > 11; }));
    ASSERT_TRUE(game.WaitForNeighbour([](double x, double) { return x > 3.5; }));
    game.ExpectNotSeenYet();

    // Into the study along its north wall, past the top of the cellar ramp, to the shelf.
    ASSERT_TRUE(
        game.GoAlong({{3.5, 12}, {-1.8, 12}, {-4, 12.2}, {-5, 15.3}, {-10, 15.3}, {-10.2, 11.6}}, true));
    UseProp(game, kBookPanel + "Story");
    EXPECT_FALSE(game.Active("Levels/Level6/Destination2")) << "the note waits a second";
    game.Advance(1.2);
    EXPECT_TRUE(game.Active("Levels/Level6/Destination2"));

    // Back out and across to the note on the dining room's sideboard, which ends the level.
    ASSERT_TRUE(game.GoAlong({{-10, 15.3}, {-5, 15.3}, {-4, 12.2}, {-1.8, 12}, {3.5, 12}, {10.2, 14}}, true));
    game.ExpectCompletePanel();
}

TEST(HouseLevel6, WaitingInTheHallIsCaught) {
    Player game;
    game.StartLevel(6);
    ASSERT_TRUE(game.Go(0, 5));
    ASSERT_TRUE(game.WaitForNeighbour(
        [&game](double, double) { return game.Get("Neighbour", "NeighbourController", "caught") == true; },
        20));
    EXPECT_EQ(game.Get("GameManager", "ScriptManager", "levelfailed"), true);
    game.Advance(1.2);
    EXPECT_TRUE(game.Active("GameUI/LevelFailedPanel"));
    EXPECT_FALSE(game.Active("GameUI/LevelCompletePanel"));
}

}  // namespace
}  // namespace hh::test
