// A level played on a phone, by fingers alone through `hushhouse drive`'s touches: the objective's
// OK tapped, a swipe that turns the view and one that turns it back, the on-screen stick held
// towards each point with a second finger on RUN, USE tapped at the pictures, Next and OK on the
// pictures panel, and Next Level on the complete panel, which leads to level select. No key, axis,
// click or pointer request is made, so a touch player is shown to reach the end of a level.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "tests/scenarios/DriveClient.h"

namespace hh::test {
namespace {

// Screen pixels (origin bottom-left) of the controls at the drive's 1280 × 720, from the scene's
// layout: the stick's centre, RUN, USE, the objective's OK, the pictures' buttons, Next Level.
constexpr double kStick[2] = {160, 160};
constexpr double kRun[2] = {880, 160};
constexpr double kUse[2] = {1020, 300};
constexpr double kObjectiveOk[2] = {640, 260};
constexpr double kPicturesNext[2] = {810, 135};
constexpr double kPicturesOk[2] = {470, 135};
constexpr double kNextLevel[2] = {640, 410};

class Fingers : public DriveClient {
public:
    static nlohmann::json Touch(int id, double x, double y, const std::string& phase, double dx = 0) {
        return {{"id", id}, {"position", {x, y}}, {"delta", {dx, 0}}, {"phase", phase}};
    }
    void Touches(const nlohmann::json& list) { Ok({{"cmd", "touches"}, {"touches", list}}); }

    void Tap(const double (&at)[2]) {
        Touches(nlohmann::json::array({Touch(5, at[0], at[1], "began")}));
        Ok({{"cmd", "step"}});
        Touches(nlohmann::json::array({Touch(5, at[0], at[1], "ended")}));
        Ok({{"cmd", "step"}});
    }
    // A finger drawn sideways across the empty middle of the screen, `dx` pixels a frame.
    void Swipe(double dx) {
        const char* phases[] = {"began", "moved", "moved", "moved", "ended"};
        double x = dx > 0 ? 600 : 900;
        for (const char* phase : phases) {
            const bool moving = std::string(phase) != "began";
            if (moving) x += dx;
            Touches(nlohmann::json::array({Touch(3, x, 400, phase, moving ? dx : 0)}));
            Ok({{"cmd", "step"}});
        }
    }
    double Yaw() { return Get("Player", "Transform", "euler")[1].get<double>(); }

    // Holds the stick towards (x, z) from wherever the player faces, RUN held by a second finger,
    // until he stands within 0.35 m; false when the time runs out. Both fingers are lifted.
    bool RunTo(double x, double z, double seconds = 10) {
        bool held = false;
        bool arrived = false;
        for (double t = 0; t < seconds; t += 0.1) {
            const nlohmann::json p = PlayerPosition();
            const double dx = x - p[0].get<double>();
            const double dz = z - p[2].get<double>();
            const double distance = std::hypot(dx, dz);
            arrived = distance < 0.35;
            if (arrived) break;
            const double yaw = Yaw() * std::numbers::pi / 180;
            const double forward = (dx * std::sin(yaw) + dz * std::cos(yaw)) / distance;
            const double right = (dx * std::cos(yaw) - dz * std::sin(yaw)) / distance;
            const char* phase = held ? "moved" : "began";
            const double push = held ? 90 : 0;  // a finger lands on the stick, then pushes it
            Touches(
                nlohmann::json::array({Touch(0, kStick[0] + right * push, kStick[1] + forward * push, phase),
                                       Touch(1, kRun[0], kRun[1], held ? "stationary" : "began")}));
            held = true;
            Advance(0.1);
        }
        Touches(nlohmann::json::array(
            {Touch(0, kStick[0], kStick[1], "ended"), Touch(1, kRun[0], kRun[1], "ended")}));
        Ok({{"cmd", "step"}});
        return arrived;
    }
};

TEST(TouchPlay, LevelTwoIsWonAndLeftByFingersAlone) {
    Fingers game;
    game.Ok({{"cmd", "prefs.set"}, {"key", "level"}, {"value", 2}});
    game.Ok({{"cmd", "load"}, {"scene", "GamePlay"}});
    game.Advance(1);
    ASSERT_TRUE(game.Active("GameUI/ObjectivePanel"));
    game.Tap(kObjectiveOk);
    game.Advance(0.2);
    ASSERT_FALSE(game.Active("GameUI/ObjectivePanel")) << "OK takes a tap";

    const double facing = game.Yaw();
    game.Swipe(40);
    EXPECT_GT(std::abs(game.Yaw() - facing), 10) << "a swipe turns the view";
    game.Swipe(-40);
    EXPECT_NEAR(game.Yaw(), facing, 0.5) << "and the same swipe back turns it back";

    // Behind the bookcase while the neighbour looks round the living room and goes out again, as
    // the level's demo waits; then through the gap by the wall for the door he left open.
    game.Advance(20.5);
    for (const auto& [x, z] : std::vector<std::pair<double, double>>{{-2.5, 5.9}, {-2.5, 4.3}, {-3.6, 4.1}})
        ASSERT_TRUE(game.RunTo(x, z)) << game.Where();
    ASSERT_FALSE(game.Over()) << game.Where();

    game.Advance(0.3);
    ASSERT_TRUE(game.Active("GameUI/Controls/InteractButton"));
    game.Tap(kUse);
    game.Advance(1);
    ASSERT_TRUE(game.Active("GameUI/StoryPanels/PicturesPanel"));
    game.Tap(kPicturesNext);
    game.Advance(1);
    game.Tap(kPicturesOk);
    game.ExpectCompletePanel();

    game.Advance(1);
    game.Ok({{"cmd", "ads.close"}});  // a result advertisement, were one up, closes by its SDK's button
    game.Tap(kNextLevel);
    game.Advance(6.5);  // the loading picture stands 5 s
    EXPECT_EQ(game.Ok({{"cmd", "scene"}})["scene"], "LevelSelect");
}

}  // namespace
}  // namespace hh::test
