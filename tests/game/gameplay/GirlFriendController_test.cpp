/*
 * Runs a girl agent through small scenes built afresh for each test, and checks how her route, her
 * animation and the trigger volumes drive her. A fixture bakes the floor, builds her inactive and
 * keeps raw pointers into its world; a test adds volumes and settings, calls `Begin`, then steps
 * frames and reads her state. Nothing is mocked: her speed comes from the animation asset and her
 * path from the navigation mesh, so distances and waits are checked with tolerances.
 */
#include "game/gameplay/GirlFriendController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationController.h"
#include "engine/animation/AnimatorControllerAsset.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/RegisterGame.h"
#include "game/gameplay/RotatorMovement.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// At 50 frames a second, loops bounded by a frame count translate to time: 200 frames are 4 s.
constexpr double kFrame = 1.0 / 50.0;

// Returns null if loading fails, with the loader's message in the test output. EXPECT is used
// because gtest's ASSERT macros need a function returning void; the same holds in the constructor
// below.
std::shared_ptr<AnimatorControllerAsset> GirlAnimation() {
    std::string error;
    auto asset =
        AnimatorControllerAsset::LoadFile(std::string(HH_CONTENT_DIR) + "/animation/girl.json", error);
    EXPECT_TRUE(asset) << error;
    return asset;
}

// A 40 x 40 m floor baked into a navigation mesh and the girl on it at the origin, with her agent,
// her running animation, a capsule on a kinematic body (so that trigger volumes hear her) and a
// door to open; `Begin` gives her a route and lets her start.
struct Garden {
    Garden() {
        RegisterEverything(TypeRegistry::Instance());
        SceneObject& floor = world.Create("Floor");
        floor.navStatic = true;
        // The box is 0.2 m thick, so a centre at -0.1 puts its top at y = 0, the height the routes
        // use. It must stand there, marked `navStatic`, before the bake.
        floor.transform().SetPosition({0, -0.1f, 0});
        world.Add<BoxCollider>(floor).SetSize({40, 0.2f, 40});
        EXPECT_TRUE(world.runtime().Get<NavMeshWorld>().Bake());

        door = &world.Add<RotatorMovement>(world.Create("Door"));
        girl = &world.Create("Girl");
        // She stays inactive while her components are added and wired, so that she starts only in
        // `Begin`, with her waypoints in place.
        girl->SetActive(false);
        agent = &world.Add<NavAgent>(*girl);
        agent->radius = 0.3f;
        anim = &world.Add<AnimationController>(*girl);
        anim->SetController(GirlAnimation());
        auto& capsule = world.Add<CapsuleCollider>(*girl);
        capsule.SetCenter({0, 0.8f, 0});
        capsule.SetRadius(0.25f);
        capsule.SetHeight(1.6f);
        world.Add<RigidBody>(*girl).isKinematic = true;
        controller = &world.Add<GirlFriendController>(*girl);
        controller->DoorToOpen = door;
    }

    // The body runs before the members are destroyed, so the world still exists while the log is
    // searched. An exception logged in a frame thus fails a test whose own checks passed.
    ~Garden() {
        for (const std::string& line : LogSinks::Captured())
            EXPECT_EQ(line.find("Exception in"), std::string::npos) << line;
    }

    Transform& Point(const std::string& name, Vector3 at) {
        SceneObject& o = world.Create(name);
        o.transform().SetPosition(at);
        return o.transform();
    }
    // The box spans 1 m to each side of `at` and from 0 to 2 m above it. At (3, 0, 0) it begins at
    // x = 2, so her 0.25 m capsule meets it at about x = 1.75.
    SceneObject& Volume(const std::string& name, Vector3 at) {
        SceneObject& o = world.Create(name);
        o.transform().SetPosition(at);
        auto& box = world.Add<BoxCollider>(o);
        box.SetSize({2, 2, 2});
        box.SetCenter({0, 1, 0});
        box.SetIsTrigger(true);
        return o;
    }

    // Call it once, after the volumes and controller settings are in place. An empty route is
    // allowed.
    void Begin(const std::vector<Vector3>& route) {
        for (std::size_t i = 0; i < route.size(); ++i)
            controller->WayPoints.push_back(&Point("Waypoint" + std::to_string(i), route[i]));
        girl->SetActive(true);
        world.Step();
    }

    Vector3 At() const { return girl->transform().position(); }
    // Measured along the floor, so her height above it does not count.
    float DistanceTo(Vector3 p) const { return glm::length(Vector3(At().x - p.x, 0, At().z - p.z)); }

    // Declared first, so it is built before the constructor body fills it. The pointers below
    // refer to objects made in it.
    test::World world{kFrame};
    SceneObject* girl;
    NavAgent* agent;
    AnimationController* anim;
    GirlFriendController* controller;
    RotatorMovement* door;
};

TEST(GirlFriendController, ARouteOfOnePointEndsStoppedThereForGood) {
    Garden garden;
    garden.Begin({{6, 0, 0}});
    EXPECT_EQ(garden.anim->GetCurrentStateName(0), "Run") << "she starts in the controller's own state";
    garden.world.Advance(5);
    EXPECT_TRUE(garden.controller->done());
    EXPECT_LT(garden.DistanceTo({6, 0, 0}), 0.5f);
    EXPECT_TRUE(garden.agent->isStopped());
    EXPECT_EQ(garden.anim->GetCurrentStateName(0), "Idle");
    const Vector3 there = garden.At();
    // The waypoint moves 12 m away after she is done; a controller that still followed it would
    // carry her off within the 3 s.
    garden.controller->WayPoints[0]->SetPosition({-6, 0, 0});
    garden.world.Advance(3);
    EXPECT_LT(glm::length(garden.At() - there), 0.01f) << "done is done";
}

TEST(GirlFriendController, SheRunsTheWaypointsInOrderNeverBackAtHerAnimationsSpeed) {
    Garden garden;
    const std::vector<Vector3> route = {{4, 0, 0}, {4, 0, 6}, {-3, 0, 6}, {-3, 0, -5}};
    garden.Begin(route);
    int highest = 0;
    float fastest = 0;
    // The route is 4 + 6 + 7 + 11 = 28 m, about 13 s at 2.2 m/s; 1000 frames allow 20 s and stop a
    // girl who never arrives from hanging the test.
    for (int i = 0; i < 1000 && !garden.controller->done(); ++i) {
        garden.world.Step();
        EXPECT_GE(garden.controller->currentWayPoint, highest);
        highest = garden.controller->currentWayPoint;
        fastest = std::max(fastest, garden.agent->speed);
    }
    EXPECT_TRUE(garden.controller->done());
    // The index stays on the last of the four waypoints when she is done; it does not run on to 4.
    EXPECT_EQ(highest, 3);
    EXPECT_LT(garden.DistanceTo(route.back()), 0.5f);
    EXPECT_NEAR(fastest, 2.2f, 0.01f) << "the run's root velocity";
}

TEST(GirlFriendController, AHideVolumeSendsHerToHidingForHerWaitOnceThenOnToTheSameWaypoint) {
    Garden garden;
    SceneObject& hide = garden.Volume("GirlHide", {3, 0, 0});
    garden.controller->HidingPoint = &garden.Point("HidingPoint", {3, 0, 2.5f});
    garden.controller->HidingWait = 3;
    garden.Begin({{8, 0, 0}, {8, 0, -4}});
    for (int i = 0; i < 200 && !garden.controller->hiding(); ++i) garden.world.Step();
    ASSERT_TRUE(garden.controller->hiding());
    EXPECT_FALSE(hide.activeSelf()) << "the volume works once";
    EXPECT_LT(garden.DistanceTo({3, 0, 2.5f}), 0.05f);
    garden.world.Advance(0.5);
    EXPECT_EQ(garden.anim->GetCurrentStateName(0), "Sneak");
    const Vector3 hidden = garden.At();
    // 0.5 + 2.3 = 2.8 s into a wait of 3 s, so she must still be hiding; the 0.5 s that follow
    // bring it to 3.3 s, past the end.
    garden.world.Advance(2.3);
    EXPECT_TRUE(garden.controller->hiding());
    EXPECT_LT(glm::length(garden.At() - hidden), 0.05f) << "she stays put while hiding";
    EXPECT_EQ(garden.controller->currentWayPoint, 0);
    garden.world.Advance(0.5);
    EXPECT_FALSE(garden.controller->hiding());
    EXPECT_EQ(garden.anim->GetCurrentStateName(0), "Run");
    garden.world.Advance(1);
    // From the hiding point, waypoint 0 is about 5.6 m away (5 along x, 2.5 along z); a smaller
    // distance shows that she resumed the leg she had broken off.
    EXPECT_LT(garden.DistanceTo({8, 0, 0}), glm::length(hidden - Vector3(8, 0, 0)))
        << "on towards the same point";
    garden.world.Advance(6);
    EXPECT_TRUE(garden.controller->done());
}

TEST(GirlFriendController, ADoorVolumeSwingsHerDoorOpen) {
    Garden garden;
    garden.Volume("OpenDoor", {3, 0, 0});
    garden.Begin({{6, 0, 0}});
    const float shut = garden.door->transform().eulerAngles().y;
    EXPECT_FALSE(garden.door->canRotate);
    bool turning = false;
    // Stops at the first frame in which the door may turn; 100 frames are 2 s, enough to run the 2
    // m or so to the volume.
    for (int i = 0; i < 100 && !turning; ++i) {
        garden.world.Step();
        turning = garden.door->canRotate;
    }
    EXPECT_TRUE(turning);
    garden.world.Advance(1.5);
    EXPECT_GT(std::abs(garden.door->transform().eulerAngles().y - shut), 1) << "the door has turned";
}

TEST(GirlFriendController, AnAnimationStandingStillGivesTheAgentNoSpeed) {
    Garden garden;
    garden.Begin({{6, 0, 0}});
    garden.anim->SetTrigger("Idle");
    // Gives the change to the idle state a second to finish before her position is taken as the
    // reference.
    garden.world.Advance(1);
    const Vector3 standing = garden.At();
    garden.world.Advance(2);
    EXPECT_FLOAT_EQ(garden.agent->speed, 0);
    EXPECT_LT(glm::length(garden.At() - standing), 0.05f);
    EXPECT_FALSE(garden.controller->done());
}

TEST(GirlFriendController, WithoutARouteSheStaysWhereSheIsAndItIsSaidOnce) {
    Garden garden;
    garden.Begin({});
    garden.world.Advance(1);
    EXPECT_LT(garden.DistanceTo({0, 0, 0}), 0.01f);
    // The log covers her start and the second after it, so a message repeated each frame would be
    // counted about 50 times.
    EXPECT_EQ(test::CountLines(garden.world.TakeLog(), "has no waypoints; she stays put"), 1);
}

}  // namespace
}  // namespace hh
