#include "game/gameplay/NeighbourController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/AnimationController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/UIButton.h"
#include "game/RegisterGame.h"
#include "game/gameplay/NeighbourHit.h"
#include "game/gameplay/PLayerHiding.h"
#include "game/gameplay/ScriptManager.h"
#include "kits/player/PlayerController.h"
#include "tests/support/World.h"

namespace hh {
namespace {

constexpr double kFrame = 1.0 / 60.0;

int CountExact(const std::vector<std::string>& log, std::string_view text) {
    int n = 0;
    for (const auto& line : log)
        if (line == text) ++n;
    return n;
}

// A 30 x 30 m floor baked into a navigation mesh, the player standing on it far from the
// neighbour, the level manager with the panels it switches, and the neighbour, inactive until
// `Begin` gives him his waypoint groups and activates him, as the level manager's StartLevel does.
struct House {
    House() {
        RegisterEverything(TypeRegistry::Instance());
        SceneObject& floor = world.Create("Floor");
        floor.navStatic = true;
        floor.transform().SetPosition({0, -0.1f, 0});
        world.Add<BoxCollider>(floor).SetSize({30, 0.2f, 30});
        EXPECT_TRUE(world.runtime().Get<NavMeshWorld>().Bake());

        player = &world.Create("Player");
        player->tag = "Player";
        player->transform().SetPosition(kFarAway);
        world.Add<CharacterMover>(*player);
        controller = &world.Add<PlayerController>(*player);
        world.Add<AnimationController>(*player);

        SceneObject& gm = world.Create("GameManager");
        world.Add<AudioSource>(gm);
        manager = &world.Add<ScriptManager>(gm);
        manager->isDebugging = true;
        manager->player = player;
        manager->levelFailedContainer = &Inactive("LevelFailedPanel");
        manager->levelCompleteContainer = &Inactive("LevelCompletePanel");
        manager->bloodImage = &Inactive("BloodImage");
        manager->gameUIContainer = &world.Create("GameUI");
        manager->map = &world.Create("Map");
        manager->joystick = &world.Create("Joystick");

        neighbour = &world.Create("Neighbour");
        neighbour->tag = "Chacha";
        neighbour->SetActive(false);
        agent = &world.Add<NavAgent>(*neighbour);
        anim = &world.Add<AnimationController>(*neighbour);
        voice = &world.Add<AudioSource>(*neighbour);
        ai = &world.Add<NeighbourController>(*neighbour);
        SceneObject& eyes = world.Create("RayOrigin", neighbour);
        eyes.transform().SetLocalPosition({0, 1.6f, 0});
        ai->target = &player->transform();
        ai->GM = &gm.transform();
        ai->rayOrigin = &eyes.transform();
        ai->stopThereClip = std::make_shared<AudioClip>("stop", std::vector<float>(22050, 0.0f), 1, 22050);
        manager->neighbour = neighbour;
    }

    ~House() {
        for (const std::string& line : LogSinks::Captured())
            EXPECT_EQ(line.find("Exception in"), std::string::npos) << line;
    }

    SceneObject& Inactive(const char* name) {
        SceneObject& o = world.Create(name);
        o.SetActive(false);
        return o;
    }

    // A waypoint group whose children stand at `points`, in that order.
    Transform& Route(const std::string& name, const std::vector<Vector3>& points) {
        SceneObject& group = world.Create(name);
        for (std::size_t i = 0; i < points.size(); ++i)
            world.Create(name + "." + std::to_string(i), &group).transform().SetPosition(points[i]);
        return group.transform();
    }

    // The neighbour is activated at `start`, turned to `yaw`, for `level`, and runs a first frame.
    void Begin(std::vector<Ref<Transform>> groups, int level = 1, Vector3 start = {0, 0, 0}, float yaw = 90) {
        manager->level = level;
        ai->wayPointsMainObject = std::move(groups);
        neighbour->transform().SetPosition(start);
        neighbour->transform().SetLocalEulerAngles({0, yaw, 0});
        neighbour->SetActive(true);
        world.Step();
    }

    // The neighbour standing guard on a single waypoint at the origin.
    void BeginStandingGuard() { Begin({&Route("Guard", {{0, 0, 0}})}); }

    // Puts the player `metres` from the neighbour (the height between them counted), along
    // `direction`, his collider moved there at once so that the next sight test sees him there.
    void PlacePlayer(float metres, Vector3 direction = {1, 0, 0}) {
        const Vector3 from = neighbour->transform().position();
        const float height = kPlayerHeight - from.y;
        const float across = std::sqrt(metres * metres - height * height);
        Vector3 at = from + glm::normalize(direction) * across;
        at.y = kPlayerHeight;
        player->transform().SetPosition(at);
        Physics::SyncTransforms();
    }

    void StartChase() {
        PlacePlayer(7);
        world.Step();
        EXPECT_TRUE(ai->followingPlayer());
    }

    static constexpr Vector3 kFarAway{12, 1, 12};
    static constexpr float kPlayerHeight = 1;  // the capsule's centre, standing on the floor

    test::World world{kFrame};
    SceneObject* player = nullptr;
    PlayerController* controller = nullptr;
    ScriptManager* manager = nullptr;
    SceneObject* neighbour = nullptr;
    NavAgent* agent = nullptr;
    AnimationController* anim = nullptr;
    AudioSource* voice = nullptr;
    NeighbourController* ai = nullptr;
};

TEST(NeighbourController, SeesNineMetresWhilePatrollingAndFifteenWhileChasing) {
    struct Case {
        const char* what;
        bool chasingBefore;
        float metres;
        bool followed;
    };
    const Case cases[] = {
        {"patrolling, 5.5 m: a chase, not a catch", false, 5.5f, true},
        {"patrolling, 8 m: a chase starts", false, 8, true},
        {"patrolling, 8.9 m: a chase starts", false, 8.9f, true},
        {"patrolling, 9.1 m: no chase", false, 9.1f, false},
        {"patrolling, 10 m: no chase", false, 10, false},
        {"chasing, 12 m: the chase goes on", true, 12, true},
        {"chasing, 14.9 m: the chase goes on", true, 14.9f, true},
        {"chasing, 15.1 m: he is lost", true, 15.1f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        House h;
        h.BeginStandingGuard();
        if (c.chasingBefore) h.StartChase();
        h.PlacePlayer(c.metres);
        h.world.TakeLog();
        h.world.Step();
        const auto log = h.world.TakeLog();

        EXPECT_EQ(h.ai->followingPlayer(), c.followed);
        EXPECT_EQ(h.ai->patrolling(), !c.followed);
        EXPECT_EQ(h.anim->GetBool("run"), c.followed);
        // Standing on his one waypoint counts as walking to it.
        EXPECT_EQ(h.anim->GetBool("walk"), !c.followed);
        EXPECT_FLOAT_EQ(h.agent->speed, c.followed ? h.ai->runSpeed : h.ai->walkSpeed);
        EXPECT_FLOAT_EQ(h.ai->followRangeNow(), c.followed ? h.ai->maxFollowRange : h.ai->minFollowRange);
        // The shout comes once, when a chase starts; a lost player makes it due again.
        EXPECT_EQ(CountExact(log, "stop"), c.followed && !c.chasingBefore ? 1 : 0);
        EXPECT_EQ(h.ai->shouted(), c.followed);
        EXPECT_FALSE(h.manager->levelfailed);
        EXPECT_FALSE(h.ai->hasCaught());
    }
}

TEST(NeighbourController, AChaseShoutsOnceAndRunsAtThePlayerFacingHim) {
    House h;
    h.BeginStandingGuard();
    h.world.TakeLog();
    h.PlacePlayer(8, {0, 0, 1});
    h.world.Step();
    EXPECT_TRUE(h.voice->isPlaying());
    EXPECT_EQ(h.voice->clip, h.ai->stopThereClip);
    // Turned toward the player about the vertical only.
    const Vector3 euler = h.neighbour->transform().eulerAngles();
    EXPECT_NEAR(std::remainder(euler.y, 360.0f), 0, 3);
    EXPECT_NEAR(std::remainder(euler.x, 360.0f), 0, 1e-3);
    EXPECT_NEAR(std::remainder(euler.z, 360.0f), 0, 1e-3);
    const Vector3 seenAt = h.neighbour->transform().position();

    h.world.Advance(0.25);
    EXPECT_EQ(CountExact(h.world.TakeLog(), "stop"), 1);
    EXPECT_GT(h.neighbour->transform().position().z, seenAt.z + 0.1f);
    EXPECT_LT(glm::distance(h.agent->destination(), h.player->transform().position()), 0.01f);
    EXPECT_FALSE(h.agent->isStopped());
}

TEST(NeighbourController, SomethingBetweenHimAndThePlayerBlocksTheSight) {
    struct Case {
        const char* what;
        bool onPlayer;  // the blocker is a collider on a child of the player rather than a wall
    };
    for (const Case c : {Case{"a wall", false}, Case{"a collider on the player's child", true}}) {
        SCOPED_TRACE(c.what);
        House h;
        h.BeginStandingGuard();
        SceneObject& blocker = h.world.Create("Blocker", c.onPlayer ? h.player : nullptr);
        h.world.Add<BoxCollider>(blocker).SetSize({0.2f, 3, 3});
        blocker.SetActive(false);
        // A metre in front of the player, between him and the neighbour's eyes.
        auto block = [&] {
            Vector3 between = h.player->transform().position() - Vector3(1, 0, 0);
            blocker.transform().SetPosition(between);
            blocker.SetActive(true);
            Physics::SyncTransforms();
        };

        for (float metres : {8.0f, 6.0f, 4.0f}) {
            h.PlacePlayer(metres);
            block();
            h.world.Step();
            EXPECT_FALSE(h.ai->followingPlayer()) << metres;
        }
        EXPECT_FALSE(h.manager->levelfailed);

        // A chase under way is dropped in the frame the sight is blocked.
        blocker.SetActive(false);
        h.StartChase();
        block();
        h.world.Step();
        EXPECT_FALSE(h.ai->followingPlayer());
        EXPECT_TRUE(h.ai->patrolling());
        EXPECT_FALSE(h.anim->GetBool("run"));
    }
}

TEST(NeighbourController, APlayerWithinFiveMetresInSightIsCaughtInThatFrame) {
    struct Case {
        const char* what;
        bool chasedFirst;
        float metres;
    };
    for (const Case c : {Case{"first seen at 4 m", false, 4}, Case{"chased, then at 4.5 m", true, 4.5f}}) {
        SCOPED_TRACE(c.what);
        House h;
        h.BeginStandingGuard();
        if (c.chasedFirst) h.StartChase();
        h.world.TakeLog();
        h.PlacePlayer(c.metres);
        h.world.Step();
        const Vector3 caughtAt = h.player->transform().position();

        // The same frame: the level fails, both stand still, the punch is thrown.
        const auto log = h.world.TakeLog();
        EXPECT_EQ(CountExact(log, "level failed"), 1);
        EXPECT_TRUE(h.manager->levelfailed);
        EXPECT_TRUE(h.ai->hasCaught());
        EXPECT_TRUE(h.controller->movementLock);
        EXPECT_TRUE(h.agent->isStopped());
        EXPECT_TRUE(h.anim->GetTrigger("punch"));
        EXPECT_FALSE(h.anim->GetBool("run"));
        // A player first seen this close gets no shout.
        EXPECT_EQ(CountExact(log, "stop"), 0);
        EXPECT_EQ(h.ai->shouted(), c.chasedFirst);

        // "TakeDamage" reaches the player half a second later, not a frame sooner.
        h.world.Step(29);
        EXPECT_EQ(h.controller->lastDamage.value, 0);
        EXPECT_EQ(h.controller->health, 100);
        h.world.Step();
        const DamageInfo& hit = h.controller->lastDamage;
        EXPECT_EQ(hit.value, 200);
        EXPECT_FALSE(hit.ignoreDefense);
        EXPECT_FALSE(hit.activeRagdoll);
        EXPECT_EQ(hit.sender, &h.neighbour->transform());
        EXPECT_EQ(hit.recoilId, 0);
        EXPECT_LT(glm::distance(hit.hitPosition, caughtAt), 0.01f);
        EXPECT_EQ(hit.attackName, "");
        EXPECT_EQ(h.controller->health, 0);

        // He never moves again, and the level is failed only once, however near the player stays.
        const Vector3 standing = h.neighbour->transform().position();
        h.PlacePlayer(3);
        h.world.Advance(3);
        EXPECT_LT(glm::distance(h.neighbour->transform().position(), standing), 1e-3f);
        EXPECT_EQ(CountExact(h.world.TakeLog(), "level failed"), 0);
        EXPECT_EQ(h.controller->lastDamage.value, 200);
        EXPECT_EQ(h.controller->health, 0);
    }
}

TEST(NeighbourController, HidingDropsAChaseThatAnotherLookStartsAgain) {
    House h;
    h.BeginStandingGuard();
    h.world.TakeLog();
    h.StartChase();
    EXPECT_EQ(CountExact(h.world.TakeLog(), "stop"), 1);

    PLayerHiding::isHiding = true;
    h.world.Step();
    EXPECT_FALSE(h.ai->followingPlayer());
    EXPECT_TRUE(h.ai->patrolling());
    EXPECT_FALSE(h.ai->shouted());
    EXPECT_FLOAT_EQ(h.ai->followRangeNow(), h.ai->minFollowRange);

    // Still in plain sight within 9 m: hiding does not keep a new chase from starting.
    h.world.Step();
    EXPECT_TRUE(h.ai->followingPlayer());
    EXPECT_EQ(CountExact(h.world.TakeLog(), "stop"), 1);
}

TEST(NeighbourController, AfterTheLevelEndsHeNeverChasesButGoesOnPatrolling) {
    struct Case {
        const char* what;
        bool complete;
    };
    for (const Case c : {Case{"level complete", true}, Case{"level failed", false}}) {
        SCOPED_TRACE(c.what);
        House h;
        h.Begin({&h.Route("Corridor", {{0, 0, 0}, {0, 0, 8}})});
        h.StartChase();
        (c.complete ? h.manager->levelcomplete : h.manager->levelfailed) = true;
        const Vector3 before = h.neighbour->transform().position();

        h.world.Step();
        EXPECT_FALSE(h.ai->followingPlayer());
        for (float metres : {7.0f, 4.0f}) {
            h.PlacePlayer(metres);
            h.world.Advance(0.5);
            EXPECT_FALSE(h.ai->followingPlayer()) << metres;
            EXPECT_FALSE(h.ai->hasCaught()) << metres;
            EXPECT_TRUE(h.anim->GetBool("walk")) << metres;
        }
        EXPECT_GT(h.neighbour->transform().position().z, before.z + 0.5f);
    }
}

// The visits and pauses of a patrol: the index of each waypoint he comes within half a metre of
// (once per visit), and "(3 s)" for each pause, in the order they happen.
TEST(NeighbourController, PatrolsTheRouteBackAndForthPausingThreeSecondsAtEachEnd) {
    House h;
    const std::vector<Vector3> points{{-6, 0, -6}, {-3, 0, -6}, {0, 0, -6}, {3, 0, -6}};
    // Activated two metres off the route, looking along it: he starts on waypoint 0, still turned.
    h.Begin({&h.Route("Hall", points)}, 1, {-6, 0, -4}, 90);
    EXPECT_LT(glm::distance(h.neighbour->transform().position() * Vector3(1, 0, 1), points[0]), 0.05f);
    EXPECT_NEAR(h.neighbour->transform().eulerAngles().y, 90, 3);

    std::vector<std::string> events;
    std::vector<double> pauses;
    int lastVisited = -1;
    double pauseBegan = 0;
    bool pausing = false;
    bool walkedWhilePausing = false;
    Vector3 pausedAt{0};
    for (double t = 0; t < 21; t += kFrame) {
        const Vector3 at = h.neighbour->transform().position();
        for (int i = 0; i < static_cast<int>(points.size()); ++i)
            if (i != lastVisited && glm::distance(at, points[static_cast<std::size_t>(i)]) < 0.5f) {
                events.push_back(std::to_string(i));
                lastVisited = i;
            }
        if (h.ai->pausing() != pausing) {
            pausing = h.ai->pausing();
            if (pausing) {
                events.push_back("(3 s)");
                pauseBegan = t;
                pausedAt = at;
            } else {
                pauses.push_back(t - pauseBegan);
                // Braking from walking pace takes him a little past where the pause began.
                EXPECT_LT(glm::distance(at, pausedAt), 0.5f);
            }
        }
        if (pausing && h.anim->GetBool("walk")) walkedWhilePausing = true;
        h.world.Step();
    }

    const std::vector<std::string> expected{"0", "1", "2", "3", "(3 s)", "2", "1", "0", "(3 s)", "1", "2"};
    ASSERT_GE(events.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + static_cast<long>(expected.size())),
              expected);
    ASSERT_GE(pauses.size(), 2u);
    for (double p : pauses) EXPECT_NEAR(p, 3.0, 1.5 * kFrame);
    EXPECT_FALSE(walkedWhilePausing);
    EXPECT_FLOAT_EQ(h.agent->speed, h.ai->walkSpeed);
}

// currentPoint is a public field: set outside the route during a level, while he walks or while
// he pauses at an end, it is put back on the route where it is used instead of being read out of
// bounds.
TEST(NeighbourController, ACurrentPointSetOutsideTheRouteDuringALevelIsPutBackOnIt) {
    struct Case {
        int value;
        bool whilePausing;
    };
    const Case cases[] = {{-2147483647 - 1, false}, {7, false}, {2, false}, {-1, true}, {7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + (c.whilePausing ? " while pausing" : " while walking"));
        House h;
        h.Begin({&h.Route("Hall", {{-6, 0, -6}, {-3, 0, -6}})});
        if (c.whilePausing) {
            for (int i = 0; i < 600 && !h.ai->pausing(); ++i) h.world.Step();
            ASSERT_TRUE(h.ai->pausing());
        } else {
            h.world.Advance(0.5);
        }
        h.world.TakeLog();
        h.ai->currentPoint = c.value;
        h.world.Advance(c.whilePausing ? 3.5 : 0.5);
        EXPECT_EQ(test::CountLines(h.world.TakeLog(), "NeighbourController's currentPoint " +
                                                          std::to_string(c.value) +
                                                          " is outside the 2 waypoints of level 1; he goes "
                                                          "on from waypoint 0"),
                  1);
        EXPECT_GE(h.ai->currentPoint, 0);
        EXPECT_LT(h.ai->currentPoint, 2);
        h.world.Advance(4);
        EXPECT_TRUE(h.ai->patrolling());
    }
}

// A waypoint the mesh does not reach within half a metre: he walks as near as the mesh lets him,
// takes that for the waypoint and goes on along the route (back from its far end, after the
// pause), instead of standing short of it for good.
TEST(NeighbourController, AWaypointTheMeshCannotReachIsReachedAtTheNearestPointHeCanWalkTo) {
    struct Case {
        const char* what;
        std::vector<Vector3> route;
        Vector3 comesTo;  // a point he must stand within half a metre of, later on
    };
    // A 2 x 2 m pillar at (0, 6) and a closed 3 x 3 m room round (8, 6).
    const Vector3 inPillar{0, 0, 6};
    const Vector3 inClosedRoom{8, 0, 6};
    const Case cases[] = {
        {"the far end stands in a pillar: back to the start", {{-6, 0, 6}, inPillar}, {-6, 0, 6}},
        {"a middle waypoint stands in a pillar: on to the next",
         {{-6, 0, 6}, inPillar, {0, 0, 1}},
         {0, 0, 1}},
        {"the far end lies in a room with no way in: back to the start",
         {{3, 0, 0}, inClosedRoom},
         {3, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        House h;
        auto block = [&](const char* name, Vector3 at, Vector3 size) {
            SceneObject& o = h.world.Create(name);
            o.navStatic = true;
            o.transform().SetPosition(at);
            h.world.Add<BoxCollider>(o).SetSize(size);
        };
        block("Pillar", inPillar + Vector3(0, 1.5f, 0), {2, 3, 2});
        block("RoomSouth", inClosedRoom + Vector3(0, 1.5f, -1.5f), {3.2f, 3, 0.2f});
        block("RoomNorth", inClosedRoom + Vector3(0, 1.5f, 1.5f), {3.2f, 3, 0.2f});
        block("RoomWest", inClosedRoom + Vector3(-1.5f, 1.5f, 0), {0.2f, 3, 3.2f});
        block("RoomEast", inClosedRoom + Vector3(1.5f, 1.5f, 0), {0.2f, 3, 3.2f});
        ASSERT_TRUE(h.world.runtime().Get<NavMeshWorld>().Bake());
        Vector3 nearest;
        ASSERT_TRUE(h.world.runtime().Get<NavMeshWorld>().SamplePosition(inPillar, 5, nearest));
        ASSERT_GT(glm::distance(nearest * Vector3(1, 0, 1), inPillar), 1.0f) << "the pillar is off the mesh";

        h.Begin({&h.Route("Route", c.route)}, 1, c.route.front());
        bool leftTheStart = false, cameBack = false;
        for (double t = 0; t < 20 && !cameBack; t += kFrame) {
            h.world.Step();
            const float away =
                glm::distance(h.neighbour->transform().position() * Vector3(1, 0, 1), c.comesTo);
            if (away > 2) leftTheStart = true;
            if (leftTheStart && away < 0.5f) cameBack = true;
        }
        EXPECT_TRUE(cameBack) << "he stands at " << h.neighbour->transform().position().x << ", "
                              << h.neighbour->transform().position().z;
    }
}

TEST(NeighbourController, WithOneWaypointHeStaysOnItAndNeverPauses) {
    House h;
    h.BeginStandingGuard();
    for (int i = 0; i < 300; ++i) {
        h.world.Step();
        ASSERT_FALSE(h.ai->pausing()) << i;
    }
    EXPECT_LT(glm::length(h.neighbour->transform().position() * Vector3(1, 0, 1)), 0.05f);
}

TEST(NeighbourController, WithoutAWaypointGroupForHisLevelHeStandsStillOnWatch) {
    struct Case {
        const char* what;
        int groups;  // waypoint groups given, the first ones of a list of routes
        int level;
        bool nullGroup;
        bool emptyGroup;
        const char* logged;
    };
    const Case cases[] = {
        {"no groups at all", 0, 1, false, false, "no waypoint group for level 1"},
        {"fewer groups than levels", 2, 3, false, false, "no waypoint group for level 3"},
        {"an unset group", 1, 1, true, false, "no waypoint group for level 1"},
        {"a group with no waypoints", 1, 1, false, true, "is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        House h;
        std::vector<Ref<Transform>> groups;
        for (int i = 0; i < c.groups; ++i) {
            if (c.nullGroup) {
                groups.emplace_back(nullptr);
            } else {
                const std::vector<Vector3> route =
                    c.emptyGroup ? std::vector<Vector3>{} : std::vector<Vector3>{{-8, 0, 0}, {-8, 0, 8}};
                groups.emplace_back(&h.Route("Route" + std::to_string(i), route));
            }
        }
        const Vector3 start{2, 0, -3};
        h.Begin(groups, c.level, start);
        auto log = h.world.TakeLog();
        EXPECT_EQ(test::CountLines(log, "stands still"), 1);
        EXPECT_EQ(test::CountLines(log, c.logged), 1);

        h.world.Advance(2);
        EXPECT_EQ(test::CountLines(h.world.TakeLog(), "stands still"), 0);
        EXPECT_LT(glm::distance(h.neighbour->transform().position() * Vector3(1, 0, 1), start), 0.05f);
        EXPECT_FALSE(h.anim->GetBool("walk"));
        EXPECT_FALSE(h.ai->pausing());

        // He still watches: a player in sight within range is chased.
        h.PlacePlayer(7);
        h.world.Advance(0.2);
        EXPECT_TRUE(h.ai->followingPlayer());
        EXPECT_TRUE(h.anim->GetBool("run"));
        EXPECT_GT(glm::distance(h.neighbour->transform().position() * Vector3(1, 0, 1), start), 0.05f);
    }
}

// The test gameplay scene of content/: every level starts from the objective panel's OK without
// a fault; the neighbour walks the routes of levels 1 to 3 and stands guard in the others.
TEST(GamePlayTestScene, EveryLevelStartsFromTheObjectivePanel) {
    for (int level = 1; level <= ScriptManager::kLevelCount; ++level) {
        SCOPED_TRACE(level);
        RegisterEverything(TypeRegistry::Instance());
        test::World world;
        world.runtime().Get<NavMeshWorld>();
        std::string error;
        auto& scenes = world.runtime().Get<SceneManager>();
        ASSERT_TRUE(scenes.Configure(HH_CONTENT_DIR, error)) << error;
        Prefs::SetInt("level", level);
        ASSERT_TRUE(scenes.LoadNow("GamePlayTest", error)) << error;
        world.Advance(0.5);

        SceneObject* ok = world.runtime().FindByPath("GameUI/ObjectivePanel/OkButton");
        ASSERT_NE(ok, nullptr);
        ASSERT_TRUE(ok->GetComponent<UIButton>()->SimulateClick());
        world.Advance(3);

        SceneObject* neighbour = world.runtime().FindByPath("Neighbour");
        SceneObject* player = world.runtime().FindByPath("Player");
        ASSERT_TRUE(neighbour && player);
        EXPECT_TRUE(neighbour->activeInHierarchy());
        EXPECT_FALSE(world.runtime().FindByPath("GameUI/ObjectivePanel")->activeSelf());
        EXPECT_TRUE(world.runtime().FindByPath("Levels/Level" + std::to_string(level))->activeSelf());
        const Vector3 start = world.runtime()
                                  .FindByPath("Levels/Level" + std::to_string(level) + "/StartPoint")
                                  ->transform()
                                  .position();
        EXPECT_LT(glm::distance(player->transform().position() * Vector3(1, 0, 1), start * Vector3(1, 0, 1)),
                  0.05f);

        const bool hasRoute = level <= 3;
        EXPECT_EQ(neighbour->GetComponent<AnimationController>()->GetBool("walk"), hasRoute);
        EXPECT_EQ(world.LogHas("stands still"), !hasRoute);
        EXPECT_FALSE(world.LogHas("level failed"));
        for (const std::string& line : world.TakeLog()) {
            EXPECT_EQ(line.find("Exception in"), std::string::npos) << line;
            EXPECT_EQ(line.find("NavAgent on"), std::string::npos) << line;
        }
    }
}

TEST(NeighbourHit, APhoneThatHitsHimMakesHimFlinchAndFalls) {
    struct Case {
        const char* thrown;
        bool flinches;
    };
    for (const Case c : {Case{"phone", true}, Case{"cup", false}}) {
        SCOPED_TRACE(c.thrown);
        RegisterEverything(TypeRegistry::Instance());
        test::World world;
        SceneObject& neighbour = world.Create("Neighbour");
        world.Add<CapsuleCollider>(neighbour).SetCenter({0, 1, 0});
        auto& anim = world.Add<AnimationController>(neighbour);
        world.Add<NeighbourHit>(neighbour);

        SceneObject& thing = world.Create(c.thrown);
        thing.transform().SetPosition({0, 1.2f, -2});
        world.Add<BoxCollider>(thing).SetSize({0.1f, 0.02f, 0.2f});
        auto& body = world.Add<RigidBody>(thing);
        body.useGravity = false;
        body.SetVelocity({0, 0, 6});

        bool touched = false;
        for (int i = 0; i < 60 && !touched; ++i) {
            world.Step();
            touched = body.velocity().z < 5;
        }
        ASSERT_TRUE(touched);
        EXPECT_EQ(anim.GetTrigger("hit"), c.flinches);
        EXPECT_EQ(body.useGravity, c.flinches);
        for (const std::string& line : world.TakeLog())
            EXPECT_EQ(line.find("Exception in"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace hh
