/*
 * Walks agents over a small baked floor and checks where they go, how fast, and what they do when
 * stopped, warped, disabled or left without a mesh. The fixture bakes the mesh first, then Agent()
 * places an object and adds the component, and SetDestination starts a walk that world.Step() or
 * world.Advance() carries on frame by frame. The expected times and distances follow from the
 * agent's speed, acceleration and radius. The last two tests do without the fixture: one needs a
 * world with no mesh, the other checks the registered fields.
 */
#include "engine/navigation/NavAgent.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/navigation/RegisterEngineNavigation.h"
#include "tests/engine/navigation/NavTestGeometry.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// WalkUntilArrived adds this for each Step instead of reading a clock, so it has to match the
// length of a frame in the test world.
constexpr double kFrame = 1.0 / 60.0;

// A 20 x 20 m floor (x and z from -10 to 10) with a 4 x 4 m box standing in its middle.
class NavAgentTest : public ::testing::Test {
protected:
    // Centred at height 1 and 2 m high, the box stands on the floor and covers -2 to 2 in x and z.
    // The straight line from west to east runs right through it.
    const Vector3 box{0, 1, 0};
    const Vector3 boxSize{4, 2, 4};
    const Vector3 west{-6, 0, 0};
    const Vector3 east{6, 0, 0};

    // The members below are initialised before this body runs, so nav is usable here. EXPECT is
    // used because a constructor can't return early through ASSERT.
    NavAgentTest() {
        test::TriangleSoup soup;
        soup.Floor(0, 0, 20, 20).Box(box, boxSize);
        std::string error;
        EXPECT_TRUE(nav.BakeTriangles(soup.vertices, soup.indices, NavBakeSettings{}, error)) << error;
    }

    // The position is set before the component is added, so the agent joins the mesh at that spot
    // and not at the origin.
    NavAgent& Agent(Vector3 at, const char* name = "Guard") {
        SceneObject& o = world.Create(name);
        o.transform().SetPosition(at);
        return world.Add<NavAgent>(o);
    }

    // Frames until the agent has arrived (or `limit` seconds); calls `each` after every frame.
    double WalkUntilArrived(NavAgent& agent, double limit = 30, const std::function<void()>& each = {}) {
        double t = 0;
        // Steps before it tests, and counts a pending path as walking: right after SetDestination
        // the path may not be there yet. Running into the limit isn't reported, so callers check
        // the position themselves.
        do {
            world.Step();
            t += kFrame;
            // Calling an empty std::function throws, hence the test.
            if (each) each();
        } while ((agent.pathPending() || agent.hasPath()) && t < limit);
        return t;
    }

    test::World world;
    // Declared after world because it refers to an object inside world's runtime; members are
    // initialised in order of declaration.
    NavMeshWorld& nav = world.runtime().Get<NavMeshWorld>();
};

TEST_F(NavAgentTest, WalksAroundTheBoxToItsDestinationAtItsSpeed) {
    for (float speed : {2.0f, 3.5f, 6.0f}) {
        SCOPED_TRACE(speed);
        NavAgent& agent = Agent(west);
        agent.speed = speed;
        const float pathLength = nav.FindPath(west, east).Length();
        ASSERT_TRUE(agent.SetDestination(east));
        EXPECT_TRUE(agent.pathPending());
        // The distance is already right while the path is pending, before a single frame has run.
        EXPECT_NEAR(agent.remainingDistance(), pathLength, 0.01f);

        float fastest = 0;
        bool crossed = false;
        double seconds = WalkUntilArrived(agent, 30, [&] {
            Vector3 p = agent.transform().position();
            // Collected with |= so that one bad frame sticks. The margin of 0.3 widens the box to
            // 2.3 m from its centre, still less than the default radius of 0.5 should allow.
            crossed |= test::InsideBoxXZ(p, box, boxSize, 0.3f);
            fastest = std::max(fastest, glm::length(agent.velocity()));
        });
        EXPECT_FALSE(crossed);
        EXPECT_LT(glm::distance(agent.transform().position(), east), 0.1f);
        EXPECT_LE(fastest, speed * 1.01f);
        // Speeding up and braking at 8 m/s² cost speed / 8 s; the corners a little more.
        EXPECT_GT(seconds, pathLength / speed);
        // At 3.5 m/s the ramps cost 3.5 / 8 = 0.44 s, half for speeding up and half for braking,
        // so with 0.35 s for the corners the walk may take about 0.79 s more than at full speed
        // throughout.
        EXPECT_LT(seconds, pathLength / speed + speed / 8 + 0.35);
        EXPECT_FALSE(agent.hasPath());
        EXPECT_LT(agent.remainingDistance(), 0.1f);
        EXPECT_EQ(glm::length(agent.velocity()), 0);
        // Destruction is queued, and the Step carries it out. Otherwise this agent would stand at
        // the destination in the way of the next one.
        world.runtime().Destroy(&agent.gameObject());
        world.Step();
    }
}

TEST_F(NavAgentTest, StopHaltsOnThePathAndResumeGoesOn) {
    NavAgent& agent = Agent(west);
    ASSERT_TRUE(agent.SetDestination(east));
    // Full speed takes 3.5 / 8 = 0.44 s, so one second is enough to reach it.
    world.Advance(1.0);
    const Vector3 atStop = agent.transform().position();
    const float speedAtStop = glm::length(agent.velocity());
    EXPECT_NEAR(speedAtStop, agent.speed, 0.2f);

    agent.SetIsStopped(true);
    // Long enough for braking from 3.5 m/s, which also takes 0.44 s.
    world.Advance(0.6);
    const Vector3 halted = agent.transform().position();
    // It brakes at its acceleration, not faster and not slower.
    EXPECT_LT(glm::distance(atStop, halted), speedAtStop * speedAtStop / (2 * agent.acceleration) + 0.1f);
    // The braking distance is 3.5² / (2 * 8) = 0.77 m. The limit above allows 0.1 m more, and this
    // one rules out an agent that stops dead.
    EXPECT_GT(glm::distance(atStop, halted), 0.3f);
    world.Advance(1.0);
    EXPECT_LT(glm::distance(agent.transform().position(), halted), 1e-4f);
    EXPECT_EQ(glm::length(agent.velocity()), 0);
    EXPECT_TRUE(agent.isStopped());
    // Stopping only pauses: path, destination and remaining distance stay, so resuming needs no
    // new SetDestination.
    EXPECT_TRUE(agent.hasPath());
    EXPECT_FALSE(agent.pathPending());
    EXPECT_EQ(agent.destination(), east);
    EXPECT_NEAR(agent.remainingDistance(), nav.FindPath(halted, east).Length(), 0.01f);

    agent.SetIsStopped(false);
    bool crossed = false;
    WalkUntilArrived(agent, 30,
                     [&] { crossed |= test::InsideBoxXZ(agent.transform().position(), box, boxSize, 0.3f); });
    EXPECT_FALSE(crossed);
    EXPECT_LT(glm::distance(agent.transform().position(), east), 0.1f);
}

TEST_F(NavAgentTest, TimeScaleZeroHoldsAgentsStill) {
    NavAgent& agent = Agent(west);
    agent.SetDestination(east);
    world.Advance(0.5);
    const Vector3 held = agent.transform().position();
    // A static setting that reaches the whole engine, so it has to go back to 1 before the agent
    // can walk on.
    Time::timeScale = 0;
    world.Advance(1.0);
    EXPECT_EQ(agent.transform().position(), held);
    Time::timeScale = 1;
    world.Advance(0.5);
    EXPECT_GT(glm::distance(agent.transform().position(), held), 0.5f);
}

TEST_F(NavAgentTest, AnOffMeshTargetBringsTheAgentToTheNearestReachablePoint) {
    struct Case {
        const char* name;
        Vector3 target;
        Vector3 expected;
    };
    const Case cases[] = {
        // The edge of the floor is a drop: its last cell and the agent's radius are kept clear.
        {"beyond the edge of the floor", {30, 0, 0}, {9.4f, 0, 0}},
        {"high above the floor", {6, 5, 6}, {6, 0, 6}},
        {"under the floor", {6, -1.5f, -6}, {6, 0, -6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavAgent& agent = Agent(west);
        ASSERT_TRUE(agent.SetDestination(c.target));
        WalkUntilArrived(agent);
        // The tolerance of 0.15 is tight enough to tell 9.4 from the edge of the floor at 10.
        EXPECT_LT(glm::distance(agent.transform().position(), c.expected), 0.15f)
            << agent.transform().position().x << ", " << agent.transform().position().z;
        EXPECT_FALSE(agent.hasPath());
        world.runtime().Destroy(&agent.gameObject());
        world.Step();
    }

    // Inside the box: as near as the box lets it, beside it.
    NavAgent& agent = Agent(west);
    // The target is the centre of the box at floor level, where the mesh has a hole.
    ASSERT_TRUE(agent.SetDestination({0, 0, 0}));
    WalkUntilArrived(agent);
    Vector3 end = agent.transform().position();
    EXPECT_FALSE(test::InsideBoxXZ(end, box, boxSize, 0.4f));
    // Together with the check above, this puts the agent between 0.4 and 0.7 m from the box, which
    // is 2.4 to 2.7 m from the centre.
    EXPECT_TRUE(test::InsideBoxXZ(end, box, boxSize, 0.7f)) << end.x << ", " << end.z;
    // A height near 0 rules out the top of the box, which is at 2.
    EXPECT_NEAR(end.y, 0, 0.1f);
}

TEST_F(NavAgentTest, WarpAndMovesByHandPutTheAgentElsewhereOnItsWay) {
    NavAgent& agent = Agent(west);
    agent.SetDestination(east);
    world.Advance(0.5);

    // Warp: there at once, still bound for the destination.
    ASSERT_TRUE(agent.Warp({0, 0, 6}));
    EXPECT_LT(glm::distance(agent.transform().position(), Vector3(0, 0, 6)), 0.05f);
    world.Step();
    // One frame at 3.5 m/s covers at most 0.06 m, so the agent may have set off again but can't
    // have jumped back.
    EXPECT_LT(glm::distance(agent.transform().position(), Vector3(0, 0, 6)), 0.1f);
    EXPECT_EQ(agent.destination(), east);

    // Off the mesh: refused, nothing moves.
    const Vector3 before = agent.transform().position();
    EXPECT_FALSE(agent.Warp({50, 0, 50}));
    EXPECT_EQ(agent.transform().position(), before);

    // By hand: the agent goes on from where it was put.
    agent.transform().SetPosition({0, 0, -6});
    world.Step();
    EXPECT_LT(glm::distance(agent.transform().position(), Vector3(0, 0, -6)), 0.1f);
    bool crossed = false;
    WalkUntilArrived(agent, 30,
                     [&] { crossed |= test::InsideBoxXZ(agent.transform().position(), box, boxSize, 0.3f); });
    EXPECT_FALSE(crossed);
    EXPECT_LT(glm::distance(agent.transform().position(), east), 0.1f);

    // By hand off the mesh: it stays there, off the mesh, until put back near it.
    world.TakeLog();
    agent.SetDestination(west);
    agent.transform().SetPosition({50, 0, 50});
    world.Advance(0.5);
    EXPECT_EQ(agent.transform().position(), Vector3(50, 0, 50));
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.hasPath());
    EXPECT_TRUE(world.LogHas("too far from the navigation mesh"));
    agent.transform().SetPosition({0, 0, 6});
    world.Step();
    EXPECT_TRUE(agent.isOnNavMesh());
    // Leaving the mesh dropped the path, so being back on it isn't enough: the destination has to
    // be given again.
    EXPECT_TRUE(agent.SetDestination(west));
    WalkUntilArrived(agent);
    EXPECT_LT(glm::distance(agent.transform().position(), west), 0.1f);
}

TEST_F(NavAgentTest, FieldsChangedOnTheWayTakeEffect) {
    // Walks along x = -8, well clear of the box, so no corner disturbs the speeds measured.
    NavAgent& agent = Agent({-8, 0, -8});
    agent.speed = 2;
    agent.SetDestination({-8, 0, 8});
    world.Advance(2.0);
    EXPECT_NEAR(glm::length(agent.velocity()), 2, 0.05f);

    agent.speed = 5;
    world.Advance(1.0);
    EXPECT_NEAR(glm::length(agent.velocity()), 5, 0.05f);

    // Speed 0 (an animation standing still) holds it where it is.
    agent.speed = 0;
    // Braking from 5 m/s takes 5 / 8 = 0.63 s, so the agent is at rest before its position is
    // noted.
    world.Advance(1.0);
    const Vector3 held = agent.transform().position();
    world.Advance(0.5);
    EXPECT_EQ(agent.transform().position(), held);
    EXPECT_TRUE(agent.hasPath());

    agent.speed = 5;
    agent.stoppingDistance = 2;
    WalkUntilArrived(agent);
    // The walk ends 2 m short of z = 8, at 6, and the remaining distance still reports those 2 m.
    EXPECT_NEAR(agent.transform().position().z, 6, 0.1f);
    EXPECT_NEAR(agent.remainingDistance(), 2, 0.1f);
}

TEST_F(NavAgentTest, TurnsTowardItsDirectionOfTravelAtItsAngularSpeed) {
    NavAgent& agent = Agent({-8, 0, -8});
    agent.transform().SetEulerAngles({0, 180, 0});  // facing south
    agent.angularSpeed = 90;
    agent.SetDestination({-8, 0, 8});  // due north
    world.Advance(0.5);
    // The remainder folds the difference into -180 to 180. North and south are exactly opposite,
    // so either way round is as short, and the absolute value accepts both. 90 degrees a second
    // for 0.5 s makes 45.
    float turned = std::abs(std::remainder(agent.transform().eulerAngles().y - 180, 360.0f));
    EXPECT_NEAR(turned, 45, 2);
    // The 135 degrees left take 1.5 s, so the turn is over well within this time.
    world.Advance(3.0);
    EXPECT_NEAR(std::remainder(agent.transform().eulerAngles().y, 360.0f), 0, 1);
    EXPECT_NEAR(agent.transform().forward().z, 1, 1e-3f);
}

TEST_F(NavAgentTest, DisabledAgentLeavesTheCrowdAndComesBackWhereItIs) {
    NavAgent& agent = Agent(west);
    agent.SetDestination(east);
    world.Advance(0.5);
    agent.SetEnabled(false);
    // The agent leaves at once, without a frame in between.
    EXPECT_EQ(nav.agentCount(), 0);
    const Vector3 left = agent.transform().position();
    world.Advance(0.5);
    EXPECT_EQ(agent.transform().position(), left);

    agent.transform().SetPosition({0, 0, 6});
    agent.SetEnabled(true);
    EXPECT_TRUE(agent.isOnNavMesh());
    // Enabling puts it back on the mesh where its transform now is, but the old path is not
    // restored.
    EXPECT_FALSE(agent.hasPath());
    EXPECT_LT(glm::distance(agent.transform().position(), Vector3(0, 0, 6)), 0.05f);
    ASSERT_TRUE(agent.SetDestination(east));
    WalkUntilArrived(agent);
    EXPECT_LT(glm::distance(agent.transform().position(), east), 0.1f);
}

TEST_F(NavAgentTest, ANewBakePutsWalkingAgentsOnTheNewMesh) {
    NavAgent& agent = Agent(west);
    agent.SetDestination(east);
    world.Advance(0.5);
    // The box is gone from the new mesh: the way is now straight.
    test::TriangleSoup soup;
    soup.Floor(0, 0, 20, 20);
    std::string error;
    ASSERT_TRUE(nav.BakeTriangles(soup.vertices, soup.indices, NavBakeSettings{}, error)) << error;
    // Checked without a Step in between, so the bake itself has to move the agents over. The
    // destination carries over too: the walk below ends at east without a new request.
    EXPECT_TRUE(agent.isOnNavMesh());
    bool enteredBoxSpace = false;
    // No margin here: the agent has to pass through the ground the box stood on, which only a path
    // on the new mesh does.
    WalkUntilArrived(
        agent, 30, [&] { enteredBoxSpace |= test::InsideBoxXZ(agent.transform().position(), box, boxSize); });
    EXPECT_TRUE(enteredBoxSpace);
    EXPECT_LT(glm::distance(agent.transform().position(), east), 0.1f);
}

TEST_F(NavAgentTest, ManyAgentsAllGetOnTheMeshAndMove) {
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 40; ++i) {
        // Ten to a row, 0.9 m apart, with 1.1 m between the rows: number 39 stands at x = -0.9, z
        // = -5.7.
        NavAgent& a = Agent({-9.0f + (i % 10) * 0.9f, 0, -9.0f + (i / 10) * 1.1f});
        // At the default radius of 0.5, neighbours 0.9 m apart would overlap; at 0.3 they have
        // room.
        a.radius = 0.3f;
        agents.push_back(&a);
    }
    for (NavAgent* a : agents) {
        EXPECT_TRUE(a->isOnNavMesh());
        // Fourteen metres north of each start. The two columns at x = -1.8 and -0.9 have the box
        // in their way.
        EXPECT_TRUE(a->SetDestination(a->transform().position() + Vector3(0, 0, 14)));
    }
    world.Advance(2.0);
    for (NavAgent* a : agents) EXPECT_GT(glm::length(a->velocity()), 0.5f);
}

TEST(NavAgentWithoutMeshTest, StandsStillAndSaysSoOnce) {
    test::World world;
    SceneObject& o = world.Create("Guard");
    o.transform().SetPosition({1, 0, 2});
    NavAgent& agent = world.Add<NavAgent>(o);
    // A second agent, so that the single log line expected below is one for the world and not one
    // for each agent.
    NavAgent& other = world.Add<NavAgent>(world.Create("Other"));
    EXPECT_FALSE(agent.SetDestination({5, 0, 5}));
    EXPECT_FALSE(agent.Warp({3, 0, 3}));
    EXPECT_FALSE(other.isOnNavMesh());
    world.Advance(1.0);
    // Asks again after a second of frames: a repeated failure must not add another line.
    agent.SetDestination({5, 0, 5});
    EXPECT_EQ(o.transform().position(), Vector3(1, 0, 2));
    EXPECT_EQ(agent.velocity(), Vector3(0));
    EXPECT_EQ(agent.remainingDistance(), 0);
    std::vector<std::string> log = world.TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("no navigation mesh"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("Guard"), std::string::npos) << log[0];
}

TEST(NavAgentRegistryTest, SceneFieldsAndDefaults) {
    RegisterEngineNavigation(TypeRegistry::Instance());
    const TypeRecord* type = TypeRegistry::Instance().Find("NavAgent");
    ASSERT_NE(type, nullptr);
    test::World world;
    // Added through its type record, not as a C++ type, so the defaults checked are those of a
    // component created by name.
    Component* agent = world.Create("Guard").AddComponent(*type);
    ASSERT_NE(dynamic_cast<NavAgent*>(agent), nullptr);
    const std::pair<const char*, float> defaults[] = {{"speed", 3.5f},          {"acceleration", 8.0f},
                                                      {"angularSpeed", 120.0f}, {"stoppingDistance", 0.0f},
                                                      {"radius", 0.5f},         {"height", 2.0f}};
    for (const auto& [name, value] : defaults) {
        SCOPED_TRACE(name);
        const auto* field = type->FindField(name);
        ASSERT_NE(field, nullptr);
        // Write turns the component's field into JSON, and Read further down puts JSON into the
        // component.
        EXPECT_FLOAT_EQ(field->Write(agent, DefaultValueContext()).get<float>(), value);
    }
    type->FindField("isStopped")->Read(agent, Json(true), DefaultValueContext());
    // Asked of the agent itself, so the value has to reach its stopped state and not just a stored
    // field.
    EXPECT_TRUE(static_cast<NavAgent*>(agent)->isStopped());
    EXPECT_NE(type->FindOp("SetDestination"), nullptr);
}

}  // namespace
}  // namespace hh
