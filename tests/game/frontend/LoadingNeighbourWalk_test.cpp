/*
 * Sets up a path, a mover and an animation controller around the walking neighbour, then calls his
 * trigger hook by hand and checks that the mover and the "walk" flag stop and resume together.
 * After a pause he must be sent on to the end of the path, whatever waypoint he was heading for.
 * No trigger has to be reached by walking, so each case needs only the constructor's one step
 * before its meeting.
 */
#include "game/frontend/LoadingNeighbourWalk.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimationController.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/SphereCollider.h"
#include "game/RegisterGame.h"
#include "kits/waypoints/WaypointMover.h"
#include "kits/waypoints/WaypointPath.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// The menu's neighbour walking a path of six waypoints, each a small trigger; the triggers are
// met by calling the hook, as the physics would.
struct WalkWorld {
    WalkWorld() {
        RegisterEverything(TypeRegistry::Instance());
        SceneObject& pathObject = world.Create("LoadingPath");
        path = &world.Add<WaypointPath>(pathObject);
        // Names count from 1 but the mover's index counts from 0, so index 5 is "Waypoint 6". The
        // names matter, because the cases choose their trigger by name.
        for (int i = 1; i <= 6; ++i) {
            SceneObject& point = world.Create("Waypoint " + std::to_string(i), &pathObject);
            point.transform().SetPosition({static_cast<float>(i) * 2, 0, 0});
            world.Add<SphereCollider>(point).SetIsTrigger(true);
        }
        SceneObject& neighbour = world.Create("Neighbour");
        anim = &world.Add<AnimationController>(neighbour);
        mover = &world.Add<WaypointMover>(neighbour);
        mover->path = path;
        walk = &world.Add<LoadingNeighbourWalk>(neighbour);
        walk->path = path;
        // One frame lets the components start, so the "walk" flag is already set when a test first
        // reads it.
        world.Step();
    }

    // The name must be one of the six made above, since the object found is used at once.
    void Meet(const std::string& name) {
        walk->OnTriggerEnter(
            *world.runtime().FindByPath("LoadingPath/" + name)->GetComponent<SphereCollider>());
    }

    test::World world;
    WaypointPath* path = nullptr;
    AnimationController* anim = nullptr;
    WaypointMover* mover = nullptr;
    LoadingNeighbourWalk* walk = nullptr;
};

TEST(LoadingNeighbourWalk, WalksFromTheStartAndPausesOnlyAtTheFifthAndSixthWaypoints) {
    struct Case {
        const char* waypoint;
        bool pauses;
    };
    const Case cases[] = {
        {"Waypoint 4", false}, {"Waypoint 5", true}, {"Waypoint 6", true}, {"Waypoint 1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waypoint);
        WalkWorld w;
        EXPECT_TRUE(w.anim->GetBool("walk"));
        // Starting from index 2 shows that the 5 read after the pause was set by the walk and not
        // left over.
        w.mover->SetCurrentWaypoint(2);
        w.Meet(c.waypoint);
        EXPECT_EQ(w.mover->isStopped(), c.pauses);
        EXPECT_EQ(w.anim->GetBool("walk"), !c.pauses);
        if (!c.pauses) continue;

        // This stops one frame short of three seconds, so the next step is the one that ends the
        // pause.
        w.world.Advance(3 - 1.0 / 60);
        EXPECT_TRUE(w.mover->isStopped()) << "he stands for three seconds";
        w.world.Step();
        EXPECT_TRUE(w.anim->GetBool("walk"));
        EXPECT_EQ(w.mover->currentWaypoint(), 5) << "sent on to the last waypoint";
        EXPECT_FALSE(w.mover->isStopped());
    }
}

}  // namespace
}  // namespace hh
