#include "game/effects/ShowcaseCamera.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "game/RegisterGame.h"
#include "game/effects/ShowcaseTouchInput.h"
#include "tests/support/Expect.h"
#include "tests/support/GameRegistered.h"
#include "tests/support/World.h"

namespace hh {
namespace {

using Registered = test::GameRegistered;

// Three exhibits 10 m apart along z, each a 4 m box collider, and the rig with its camera child;
// the ranges allow exhibits 0..2, heights 1..5, zooms 4..20, pitch -30..60.
class ShowcaseCameraTest : public ::testing::Test, private Registered {
protected:
    ShowcaseCameraTest() {
        for (int i = 0; i < 3; ++i) {
            SceneObject& exhibit = world.Create("House" + std::to_string(i));
            exhibit.transform().SetPosition({0, 2, 10.0f * i});
            auto& box = world.Add<BoxCollider>(exhibit);
            box.SetSize(Vector3(4));
            exhibits.push_back(&box);
        }
        rig.transform().SetPosition({0, 2, 0});
        camera.transform().SetLocalEulerAngles({0, 180, 0});
        showcase.minHouse = 0;
        showcase.maxHouse = 2;
        showcase.minHeight = 1;
        showcase.maxHeight = 5;
        showcase.minZoom = 4;
        showcase.maxZoom = 20;
        showcase.minPitch = -30;
        showcase.maxPitch = 60;
        showcase.collisionRayDist = 30;
        for (BoxCollider* b : exhibits) showcase.colliders.emplace_back(b);
    }

    std::vector<bool> Enabled() const {
        std::vector<bool> out;
        for (BoxCollider* b : exhibits) out.push_back(b->enabled());
        return out;
    }

    test::World world;
    std::vector<BoxCollider*> exhibits;
    SceneObject& rig = world.Create("Rig");
    SceneObject& camera = world.Create("Camera", &rig);
    ShowcaseCamera& showcase = world.Add<ShowcaseCamera>(rig);
};

TEST_F(ShowcaseCameraTest, EveryValueIsKeptInItsRange) {
    struct Case {
        int house;
        float height, zoom, pitch;
        int houseAfter;
        float heightAfter, zoomAfter, pitchAfter;
    };
    const Case cases[] = {
        {-3, 0, 1, -90, 0, 1, 4, -30},
        {7, 9, 99, 90, 2, 5, 20, 60},
        {1, 3, 10, 15, 1, 3, 10, 15},
    };
    world.Step();
    for (const Case& c : cases) {
        showcase.house = c.house;
        showcase.targetHeight = c.height;
        showcase.targetZoom = c.zoom;
        showcase.pitch = c.pitch;
        world.Step();
        EXPECT_EQ(showcase.house, c.houseAfter);
        EXPECT_FLOAT_EQ(showcase.targetHeight, c.heightAfter);
        EXPECT_FLOAT_EQ(showcase.targetZoom, c.zoomAfter);
        EXPECT_FLOAT_EQ(showcase.pitch, c.pitchAfter);
    }
    // A range left at 0..0 pins its value.
    showcase.minPitch = showcase.maxPitch = 0;
    showcase.pitch = 45;
    world.Step();
    EXPECT_EQ(showcase.pitch, 0);
}

TEST_F(ShowcaseCameraTest, AnArrowPastTheFirstExhibitStaysThereYetClearsTheWayForAWhile) {
    world.Step(2);
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, true, true}));
    // Seen from the front (camera at x = 0), the right arrow counts down.
    Input::TapKey(KeyCode::RightArrow);
    world.Step(2);
    EXPECT_EQ(showcase.house, 0);
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false}));
    world.Advance(0.9);
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false}));
    world.Advance(0.2);
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, true, true}));
}

TEST_F(ShowcaseCameraTest, TheArrowsMoveTheWayTheScreenShows) {
    struct Case {
        float angle;
        KeyCode key;
        int houseAfter;
    };
    // At yaw 90 the camera stands at +x and sees the row run the other way.
    const Case cases[] = {{0, KeyCode::LeftArrow, 2},
                          {0, KeyCode::RightArrow, 0},
                          {90, KeyCode::LeftArrow, 0},
                          {90, KeyCode::RightArrow, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " " << KeyCodeName(c.key));
        showcase.house = 1;
        showcase.angle = c.angle;
        world.Step(2);
        Input::TapKey(c.key);
        world.Step(2);
        EXPECT_EQ(showcase.house, c.houseAfter);
        world.Advance(1.1);
        EXPECT_FALSE(exhibits[c.houseAfter]->enabled());
    }
}

TEST_F(ShowcaseCameraTest, SomethingInBetweenPullsTheCameraInFront) {
    // From the side (yaw 90) the camera stands at +x, clear of the row.
    showcase.angle = 90;
    showcase.targetZoom = showcase.currentZoom = 12;
    world.Step(30);
    EXPECT_NEAR(camera.transform().localPosition().z, 12, 1e-3f);
    // A screen 3 m to the side, between the rig and the camera.
    SceneObject& screen = world.Create("Screen");
    screen.transform().SetPosition({3, 2, 0});
    world.Add<BoxCollider>(screen).SetSize(Vector3(0.2f, 6, 6));
    world.Step(60);
    EXPECT_NEAR(camera.transform().localPosition().z, 2.9f, 0.05f);
    EXPECT_FLOAT_EQ(showcase.targetZoom, 12);
}

TEST_F(ShowcaseCameraTest, PointerAndFingersTurnRaiseAndZoom) {
    world.Step();
    // A primary-button drag orbits and pitches: 2° per unit of "Mouse X" (a tenth of a pixel).
    Input::PressMouse(0);
    Input::MoveMouse({50, 10});
    world.Step();
    EXPECT_FLOAT_EQ(showcase.angle, 10);
    EXPECT_FLOAT_EQ(showcase.pitch, 2);
    Input::ReleaseMouse(0);
    // A secondary-button drag raises the rig.
    Input::PressMouse(1);
    Input::MoveMouse({0, 10});
    world.Step();
    EXPECT_FLOAT_EQ(showcase.targetHeight, 2.1f);
    Input::ReleaseMouse(1);
    // The wheel zooms in by 10 a unit.
    Input::Scroll({0, 0.5f});
    world.Step();
    EXPECT_FLOAT_EQ(showcase.targetZoom, 5);
    // One finger drags like the primary button.
    Input::SetTouches({Touch{0, {300, 300}, {25, 0}, TouchPhase::Moved}});
    world.Step();
    EXPECT_FLOAT_EQ(showcase.angle, 15);
}

TEST_F(ShowcaseCameraTest, TwoFingersPinchTwistAndSweepThroughTheTouchInput) {
    world.Add<ShowcaseTouchInput>(rig);
    showcase.targetZoom = 10;
    world.Step();
    // Spreading 40 pixels zooms in by 2 m; both fingers moving with the pinch are not an orbit.
    Input::SetTouches({Touch{0, {100, 300}, {-20, 0}, TouchPhase::Moved},
                       Touch{1, {500, 300}, {20, 0}, TouchPhase::Moved}});
    world.Step();
    EXPECT_NEAR(showcase.targetZoom, 8, 1e-4f);
    EXPECT_FLOAT_EQ(showcase.angle, 0);
    // Both up by 30 pixels raises the rig by 0.3 m.
    Input::SetTouches(
        {Touch{0, {100, 330}, {0, 30}, TouchPhase::Moved}, Touch{1, {500, 330}, {0, 30}, TouchPhase::Moved}});
    world.Step();
    EXPECT_NEAR(showcase.targetHeight, 2.3f, 1e-4f);
}

TEST_F(ShowcaseCameraTest, TheBackKeyQuits) {
    world.Step();
    Input::TapKey(KeyCode::Escape);
    world.Step();
    EXPECT_TRUE(world.runtime().quitRequested());
}

}  // namespace
}  // namespace hh
