/*
 * Walks a WaypointMover along a three-point path and checks when and where it arrives, which index
 * it reports and which way it faces. Most tests step the world until the current waypoint changes,
 * and compare the frame count with leg length divided by speed. Others stop, resume, redirect or
 * disable the walker, read the WaypointPath by itself, or add a NavAgent that does the walking
 * instead.
 */
#include "kits/waypoints/WaypointMover.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMeshWorld.h"
#include "kits/waypoints/RegisterKitWaypoints.h"
#include "tests/engine/navigation/NavTestGeometry.h"
#include "tests/support/World.h"

namespace hh {
namespace {

bool Near(Vector3 a, Vector3 b, float eps = 1e-3f) {
    return glm::length(a - b) <= eps;
}

// A square route: 4 m north, 4 m east, 4 m south, walked from the origin at 2 m/s, so each leg
// takes 2 s (120 frames). The walker must come (all but) onto each waypoint, so that legs and
// arrivals can be timed exactly.
class WaypointMoverTest : public ::testing::Test {
protected:
    WaypointMoverTest() {
        RegisterKitWaypoints(TypeRegistry::Instance());
        // The path is given no list, so it goes by its children; creating them in this order is
        // what makes the index here the waypoint's index.
        for (std::size_t i = 0; i < points.size(); ++i) {
            SceneObject& p = world.Create("Waypoint " + std::to_string(i + 1), &pathObject);
            p.transform().SetPosition(points[i]);
        }
        mover.path = &path;
        mover.arrivalDistance = 0.001f;
    }

    Vector3 Position() const { return walker.transform().position(); }

    // Frames until the current waypoint changes (or `limit`), with the new index.
    int FramesToNextWaypoint(int& index, int limit = 1000) {
        // The change of index is the sign of arrival: when the function returns, the walker stands
        // at the waypoint it was heading for, and the index already names the next one. On
        // reaching the limit it returns -1 and leaves the index at the old waypoint.
        int before = mover.currentWaypoint();
        for (int frame = 1; frame <= limit; ++frame) {
            world.Step();
            if (mover.currentWaypoint() != before) {
                index = mover.currentWaypoint();
                return frame;
            }
        }
        index = before;
        return -1;
    }

    const std::vector<Vector3> points{{0, 0, 4}, {4, 0, 4}, {4, 0, 0}};
    test::World world;
    SceneObject& pathObject = world.Create("Path");
    WaypointPath& path = world.Add<WaypointPath>(pathObject);
    SceneObject& walker = world.Create("Neighbour");
    // The mover is added before it has a path; the constructor body sets that, and no frame runs
    // in between.
    WaypointMover& mover = world.Add<WaypointMover>(walker);
};

TEST_F(WaypointMoverTest, VisitsTheWaypointsInOrderAndReportsItsIndex) {
    EXPECT_EQ(mover.currentWaypoint(), 0);
    EXPECT_TRUE(mover.isMoving());
    // Three legs, then the 4 m diagonal back to the first waypoint, which is about 5.66 m.
    struct Leg {
        int frames;
        int nextIndex;
        Vector3 arrivedAt;
    };
    // A 4 m leg at 2 m/s takes 2 s, or 120 frames; the diagonal takes 5.66 / 2 × 60, about 170.
    // After the third waypoint the index wraps to 0.
    const Leg legs[] = {{120, 1, points[0]}, {120, 2, points[1]}, {120, 0, points[2]}, {170, 1, points[0]}};
    for (const auto& leg : legs) {
        SCOPED_TRACE(leg.nextIndex);
        int index = -1;
        // One frame either way allows for rounding, and for an arrival that is noticed a frame
        // later.
        EXPECT_NEAR(FramesToNextWaypoint(index), leg.frames, 1);
        EXPECT_EQ(index, leg.nextIndex);
        EXPECT_TRUE(Near(Position(), leg.arrivedAt));
    }
}

TEST_F(WaypointMoverTest, FacesTheWayItWalks) {
    world.Step(60);
    EXPECT_TRUE(Near(walker.transform().forward(), {0, 0, 1}));
    int index = 0;
    FramesToNextWaypoint(index);
    world.Step(60);  // well along the eastward leg; a quarter turn takes 0.25 s
    EXPECT_TRUE(Near(walker.transform().forward(), {1, 0, 0}));
    EXPECT_NEAR(Position().z, 4, 1e-3f) << "walks straight along the leg";
}

TEST_F(WaypointMoverTest, WithoutLoopItStopsAtTheLastWaypoint) {
    mover.loop = false;
    // The three legs are 12 m, or 6 s, so 7 s leave a second in which it must not set off again.
    world.Advance(7);
    EXPECT_TRUE(Near(Position(), points[2]));
    EXPECT_EQ(mover.currentWaypoint(), 2);
    EXPECT_TRUE(mover.finished());
    EXPECT_FALSE(mover.isMoving());
    world.Advance(2);
    EXPECT_TRUE(Near(Position(), points[2]));

    mover.Play();  // starts the path again
    EXPECT_EQ(mover.currentWaypoint(), 0);
    // Half a second is enough to carry it about 1 m away from the last waypoint.
    world.Step(30);
    EXPECT_FALSE(Near(Position(), points[2]));
}

TEST_F(WaypointMoverTest, StopsWhenToldAndResumesWhereItWas) {
    world.Step(60);
    const Vector3 halfway = Position();
    // Sixty frames at 2 m/s are 2 m. The tolerance is wider than one frame's step of about 0.033
    // m.
    EXPECT_TRUE(Near(halfway, {0, 0, 2}, 0.05f));

    mover.Stop();
    EXPECT_FALSE(mover.isMoving());
    world.Advance(3);
    EXPECT_EQ(Position(), halfway);
    EXPECT_EQ(mover.currentWaypoint(), 0);

    mover.Resume();
    EXPECT_TRUE(mover.isMoving());
    int index = -1;
    // Half the leg was walked before the stop, so 60 of its 120 frames are left; the 3 s spent
    // standing must not shorten it.
    EXPECT_NEAR(FramesToNextWaypoint(index), 60, 1) << "the rest of the leg, no more";
    EXPECT_EQ(index, 1);
}

TEST_F(WaypointMoverTest, StandsStillWhenItCannotWalk) {
    struct Case {
        const char* what;
        void (*prevent)(WaypointMover&);
        bool isMoving;
    };
    // Stopped time is the odd one out: the mover itself is free to walk and so still reports
    // moving, although it covers no distance.
    const Case cases[] = {
        {"stopped", [](WaypointMover& m) { m.Stop(); }, false},
        {"disabled", [](WaypointMover& m) { m.SetEnabled(false); }, false},
        {"no path", [](WaypointMover& m) { m.path = nullptr; }, false},
        {"game time stopped", [](WaypointMover&) { Time::timeScale = 0; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own walker, at the origin and untouched by the case before.
        // Unhindered, 30 frames would take it some way towards the first waypoint.
        SceneObject& other = world.Create("Walker");
        auto& m = world.Add<WaypointMover>(other);
        m.path = &path;
        c.prevent(m);
        world.Step(30);
        EXPECT_EQ(other.transform().position(), Vector3(0));
        EXPECT_EQ(m.isMoving(), c.isMoving);
        // The last case sets the global time scale to 0, which would otherwise carry over into
        // later tests.
        Time::timeScale = 1;
    }
}

TEST_F(WaypointMoverTest, SettingTheCurrentWaypointRedirectsIt) {
    world.Step(60);
    mover.SetCurrentWaypoint(2);
    EXPECT_EQ(mover.currentWaypoint(), 2);
    // Redirected from about (0, 0, 2) to (4, 0, 0), it has some 4.47 m to go; ten frames should
    // take off about a third of a metre.
    const float before = glm::distance(Position(), points[2]);
    world.Step(10);
    EXPECT_LT(glm::distance(Position(), points[2]), before) << "heads for the new waypoint";
    int index = -1;
    FramesToNextWaypoint(index);
    EXPECT_TRUE(Near(Position(), points[2]));
    EXPECT_EQ(index, 0) << "and goes on from there";

    // Out of range is clamped into the path.
    mover.SetCurrentWaypoint(7);
    EXPECT_EQ(mover.currentWaypoint(), 2);
    mover.SetCurrentWaypoint(-1);
    EXPECT_EQ(mover.currentWaypoint(), 0);
}

// A walker paused at a waypoint by a script that later points it at the last one.
TEST_F(WaypointMoverTest, ARedirectSetsAStoppedWalkerGoingUnlessToldNotTo) {
    // Without this the walker would leave the last waypoint for the first again, and the position
    // check after 4 s would miss it.
    mover.loop = false;
    for (bool resume : {true, false}) {
        SCOPED_TRACE(resume);
        // The first round ends on the last waypoint, so the walker is brought back to the origin
        // for the second.
        walker.transform().SetPosition({0, 0, 0});
        mover.resumeOnRedirect = resume;
        mover.SetCurrentWaypoint(0);
        world.Step(30);
        mover.Stop();
        const Vector3 stoppedAt = Position();
        world.Advance(3);
        mover.SetCurrentWaypoint(path.Count() - 1);
        // From about (0, 0, 1) the last waypoint is 4.12 m away, a little over 2 s, so 4 s are
        // ample.
        world.Advance(4);
        if (resume) {
            EXPECT_TRUE(Near(Position(), points[2]));
        } else {
            EXPECT_EQ(Position(), stoppedAt);
            EXPECT_TRUE(mover.isStopped());
        }
    }
}

TEST_F(WaypointMoverTest, ThePathIsItsListOrElseItsChildrenInOrder) {
    EXPECT_EQ(path.Count(), 3);
    EXPECT_EQ(path.At(1), pathObject.transform().GetChild(1));
    EXPECT_EQ(path.At(3), nullptr);
    EXPECT_EQ(path.At(-1), nullptr);

    SceneObject& a = world.Create("A");
    SceneObject& b = world.Create("B");
    // A list with entries takes the place of the children. B is put before A, against their order
    // of creation, to show that the list's own order counts.
    path.waypoints = {&b.transform(), &a.transform()};
    EXPECT_EQ(path.Count(), 2);
    EXPECT_EQ(path.At(0), &b.transform());
    EXPECT_EQ(path.At(1), &a.transform());

    Destroy(&b);
    world.Step();
    // The destroyed entry keeps its slot: the count stays 2, so the indices of the others do not
    // shift.
    EXPECT_EQ(path.Count(), 2);
    EXPECT_EQ(path.At(0), nullptr) << "a destroyed waypoint reads empty";
}

TEST_F(WaypointMoverTest, AWalkerWithANavAgentIsWalkedByIt) {
    test::TriangleSoup floor;
    floor.Floor(0, 0, 20, 20);
    std::string error;
    // The mesh is baked before the agent is added, since the agent has to find itself on it.
    ASSERT_TRUE(world.runtime().Get<NavMeshWorld>().BakeTriangles(floor.vertices, floor.indices, {}, error))
        << error;
    auto& agent = world.Add<NavAgent>(walker);
    ASSERT_TRUE(agent.isOnNavMesh());

    std::vector<int> visited;
    std::vector<Vector3> arrivals;
    // The route needs about 6 s; the cap of 20 s, or 1200 frames, ends the loop if the walker gets
    // stuck.
    for (int frame = 0; frame < 60 * 20 && visited.size() < 3; ++frame) {
        int before = mover.currentWaypoint();
        world.Step();
        if (mover.currentWaypoint() != before) {
            // Records the waypoint just reached, not the new target, together with the position on
            // that same frame.
            visited.push_back(before);
            arrivals.push_back(Position());
        }
    }
    // Stops the test unless all three arrivals were recorded, which the indexing below relies on.
    ASSERT_EQ(visited, (std::vector<int>{0, 1, 2}));
    for (std::size_t i = 0; i < points.size(); ++i) {
        Vector3 flat = arrivals[i] - points[i];
        // Only the horizontal distance counts. The agent is allowed 0.2 m, where the walker
        // without one had to come within a millimetre.
        EXPECT_LT(std::hypot(flat.x, flat.z), 0.2f) << i;
    }
    // The mover's speed governs: the agent must have taken it over.
    EXPECT_FLOAT_EQ(agent.speed, mover.speed);

    mover.Stop();
    world.Advance(1);  // braking
    const Vector3 stoppedAt = Position();
    world.Advance(1);
    EXPECT_TRUE(Near(Position(), stoppedAt, 1e-3f)) << "stopping the walker stops its agent";
}

}  // namespace
}  // namespace hh
