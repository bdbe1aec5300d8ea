// The showcase scene as a player meets it: the houses baked into one mesh each, the cart's wheels
// on the ground, screenshots on K into the data folder, a name that cannot be written skipped.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/scenarios/DriveClient.h"

namespace hh::test {
namespace {

namespace fs = std::filesystem;

TEST(Showcase, EachHouseIsOneMeshAndTheCartStandsOnItsWheels) {
    DriveClient game;
    game.Ok({{"cmd", "load"}, {"scene", "Showcase"}});
    game.Advance(2);
    // The pieces are gone; the groups that only held them stay, empty.
    EXPECT_EQ(game.Object("Houses/House2/Model")["children"].size(), 3u);
    EXPECT_TRUE(game.Object("Houses/House2/Model/Walls")["children"].empty());
    EXPECT_EQ(game.Get("Houses/House2/Model", "MeshRenderer", "materials").size(), 5u);
    EXPECT_TRUE(game.Get("Cart/FrontLeftMount", "WheelCollider", "isGrounded"));
    EXPECT_NEAR(game.Get("Cart/FrontLeftWheel", "Transform", "position")[1].get<double>(), 0.35, 0.02);
}

TEST(Showcase, KSavesNumberedScreenshotsAndSkipsANameThatCannotBeWritten) {
    DriveClient game;
    game.Ok({{"cmd", "load"}, {"scene", "Showcase"}});
    game.Advance(0.5);
    const fs::path data = game.DataFolder();
    auto pressK = [&] {
        game.Ok({{"cmd", "key"}, {"key", "K"}, {"action", "tap"}});
        game.Ok({{"cmd", "step"}, {"frames", 2}});
    };

    pressK();
    EXPECT_TRUE(fs::is_regular_file(data / "Screenshot1.png"));
    EXPECT_EQ(game.Pref("Screenshot"), 2);

    // A folder where the second screenshot would go: that number is given up, the next one is not.
    fs::create_directory(data / "Screenshot2.png");
    pressK();
    EXPECT_EQ(game.Pref("Screenshot"), 3);
    bool logged = false;
    for (const std::string& line : game.Log())
        logged = logged || line.find("Screenshot2.png could not be written") != std::string::npos;
    EXPECT_TRUE(logged);
    pressK();
    EXPECT_TRUE(fs::is_regular_file(data / "Screenshot3.png"));
    EXPECT_EQ(game.Pref("Screenshot"), 4);
}

}  // namespace
}  // namespace hh::test
