#include <gtest/gtest.h>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace hh {
namespace {

using test::HookRecorder;

class ContactEventsTest : public ::testing::Test, public test::PhysicsScene {
protected:
    // A 2 m trigger box at the origin and a 0.5 m ball on a body, gravity off, 3 m to its left.
    void SetUp() override {
        zone = &Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
        zoneHooks = &world.Add<HookRecorder>(*zone);
        ball = &Ball("Ball", {-3, 0, 0});
        ball->GetComponent<RigidBody>()->useGravity = false;
        ballHooks = &world.Add<HookRecorder>(*ball);
    }

    // Steps until `hooks` has `n` events or `limit` steps have passed.
    void StepUntil(HookRecorder& hooks, std::size_t n, int limit = 200) {
        for (int i = 0; i < limit && hooks.events.size() < n; ++i) world.Step(1);
    }

    SceneObject* zone = nullptr;
    SceneObject* ball = nullptr;
    HookRecorder* zoneHooks = nullptr;
    HookRecorder* ballHooks = nullptr;
};

TEST_F(ContactEventsTest, ABallPassingThroughAVolumeEntersStaysEachStepAndLeaves) {
    ball->GetComponent<RigidBody>()->SetVelocity({5, 0, 0});
    world.Step(100);  // 2 s: 10 m, well through
    // Overlapping from x = -1.5 to 1.5: 3 m at 5 m/s is 0.6 s, 30 steps (give or take the edges).
    for (HookRecorder* hooks : {zoneHooks, ballHooks}) {
        const std::string other = hooks == zoneHooks ? "Ball" : "Zone";
        ASSERT_GE(hooks->events.size(), 3u);
        EXPECT_EQ(hooks->events.front(), "enter " + other);
        EXPECT_EQ(hooks->events.back(), "exit " + other);
        const std::size_t stays = hooks->events.size() - 2;
        EXPECT_NEAR(static_cast<double>(stays), 29, 2);
        for (std::size_t i = 1; i + 1 < hooks->events.size(); ++i)
            EXPECT_EQ(hooks->events[i], "stay " + other);
    }
    // The ball passed: triggers block nothing.
    EXPECT_GT(ball->transform().position().x, 6);
}

TEST_F(ContactEventsTest, LeavingTheWorldInsideAVolumeSendsExitAtOnceAndNothingAfter) {
    enum class Leave { Deactivate, DisableCollider, Destroy };
    struct Case {
        Leave leave;
        bool exitAtOnce;     // rather than at the end of the frame
        bool ballHearsExit;  // its own components still run
    };
    const Case cases[] = {
        {Leave::Deactivate, true, false},
        {Leave::DisableCollider, true, true},
        {Leave::Destroy, false, false},  // last: the ball is gone after it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.leave));
        ball->transform().SetPosition({0, 0, 0});
        world.Step(3);
        ASSERT_EQ(zoneHooks->events, (std::vector<std::string>{"enter Ball", "stay Ball", "stay Ball"}));
        zoneHooks->events.clear();
        ballHooks->events.clear();
        Ref<HookRecorder> ballSide(ballHooks);
        switch (c.leave) {
            case Leave::Deactivate:
                ball->SetActive(false);
                break;
            case Leave::DisableCollider:
                ball->GetComponent<Collider>()->SetEnabled(false);
                break;
            case Leave::Destroy:
                world.runtime().Destroy(ball);
                break;
        }
        EXPECT_EQ(zoneHooks->events.size(), c.exitAtOnce ? 1u : 0u);
        world.Step(3);
        EXPECT_EQ(zoneHooks->events, std::vector<std::string>{"exit Ball"});
        if (ballSide) {
            EXPECT_EQ(ballSide->events,
                      c.ballHearsExit ? std::vector<std::string>{"exit Zone"} : std::vector<std::string>{});
        }
        zoneHooks->events.clear();
        if (c.leave == Leave::Destroy) {
            EXPECT_FALSE(ballSide);
            break;
        }
        // Back in the world, it enters again.
        ball->SetActive(true);
        ball->GetComponent<Collider>()->SetEnabled(true);
        world.Step(1);
        EXPECT_EQ(zoneHooks->events, std::vector<std::string>{"enter Ball"});
        ball->transform().SetPosition({-3, 0, 0});
        world.Step(1);
        zoneHooks->events.clear();
    }
}

TEST_F(ContactEventsTest, OnlyPairsWithABodyOrMoverReport) {
    // A static box inside the volume: no body on either side, so nothing.
    SceneObject& crate = Box("Crate", {0.5f, 0, 0}, {0.5f, 0.5f, 0.5f});
    auto& crateHooks = world.Add<HookRecorder>(crate);
    world.Step(5);
    EXPECT_TRUE(zoneHooks->events.empty());
    EXPECT_TRUE(crateHooks.events.empty());
}

// Hears a trigger's enter and exit only, as a door does.
class EnterExitRecorder : public Component {
public:
    std::vector<std::string> events;
    void OnTriggerEnter(Collider& c) override { events.push_back("enter " + c.gameObject().name); }
    void OnTriggerExit(Collider& c) override { events.push_back("exit " + c.gameObject().name); }
};

TEST_F(ContactEventsTest, ARestingTriggerPairHearsStaysOnceAListenerComesAndStillLeaves) {
    // A door's volume on a kinematic body resting against a wall: the pair stands unchanged step
    // after step, with nobody hearing its stays, until a component that does comes to the wall.
    SceneObject& wall = Box("Wall", {5, 0, 0}, {0.2f, 2, 2});
    SceneObject& door = Box("Door", {5, 0, 0}, {2, 2, 2}, 0, true);
    auto& body = world.Add<RigidBody>(door);
    body.isKinematic = true;
    auto& doorHooks = world.Add<EnterExitRecorder>(door);
    world.Step(5);
    EXPECT_EQ(doorHooks.events, std::vector<std::string>{"enter Wall"});

    auto& wallHooks = world.Add<HookRecorder>(wall);
    world.Step(3);
    EXPECT_EQ(wallHooks.events, std::vector<std::string>(3, "stay Door"));
    world.runtime().Destroy(&wallHooks);
    world.Step(3);

    body.MovePosition({5, 10, 0});
    world.Step(2);
    EXPECT_EQ(doorHooks.events, (std::vector<std::string>{"enter Wall", "exit Wall"}));
}

TEST_F(ContactEventsTest, AFallingBodyLandsAndBothSidesHearTheContactOnce) {
    ball->SetActive(false);
    SceneObject& floor = Floor();
    auto& floorHooks = world.Add<HookRecorder>(floor);
    SceneObject& box = world.Create("Crate");
    box.transform().SetPosition({5, 3, 5});
    world.Add<BoxCollider>(box);
    auto& body = world.Add<RigidBody>(box);
    auto& boxHooks = world.Add<HookRecorder>(box);
    world.Step(150);  // 3 s
    test::ExpectNear(box.transform().position(), {5, 0.5f, 5}, 0.02f);
    EXPECT_LT(glm::length(body.velocity()), 0.05f);
    EXPECT_EQ(floorHooks.events, std::vector<std::string>{"collision Crate"});
    EXPECT_EQ(boxHooks.events, std::vector<std::string>{"collision Floor"});
    // It fell 2.5 m: about 7 m/s when it met the floor, downwards relative to it.
    EXPECT_NEAR(boxHooks.lastCollision.relativeVelocity.y, -7.0f, 0.4f);
    EXPECT_NEAR(floorHooks.lastCollision.relativeVelocity.y, 7.0f, 0.4f);
    EXPECT_EQ(floorHooks.lastCollision.rigidbody, &body);
    ASSERT_FALSE(boxHooks.lastCollision.contacts.empty());
    test::ExpectNear(boxHooks.lastCollision.contacts[0].normal, {0, 1, 0}, 0.01f);
}

TEST_F(ContactEventsTest, ChildCollidersOfABodyTellTheBodysObjectToo) {
    // The cart's root has no collider; its bumper, a child 3 m ahead, sits in the volume.
    SceneObject& root = world.Create("Cart");
    root.transform().SetPosition({0, 0, -3});
    world.Add<RigidBody>(root).useGravity = false;
    auto& rootHooks = world.Add<HookRecorder>(root);
    SceneObject& bumper = world.Create("Bumper", &root);
    bumper.transform().SetLocalPosition({0, 0, 3});
    world.Add<SphereCollider>(bumper);
    world.Step(1);
    EXPECT_EQ(rootHooks.events, std::vector<std::string>{"enter Zone"});
    EXPECT_EQ(zoneHooks->events, std::vector<std::string>{"enter Bumper"});
}

TEST_F(ContactEventsTest, ATurnedVolumeMeetsWhatOverlapsItAndNotWhatOnlyComesNear) {
    // The zone turned 45 degrees about y: its corner reaches x = 1.414, where an unturned box
    // would end at 1. Each shape rides on a kinematic body at rest.
    zone->transform().SetEulerAngles({0, 45, 0});
    world.runtime().Destroy(ball);
    enum class Shape { Ball, UprightCapsule, LyingCapsule, Box };
    struct Case {
        const char* what;
        Shape shape;
        Vector3 position;
        bool meets;
    };
    const Case cases[] = {
        {"a 0.5 m ball 0.39 m from the corner", Shape::Ball, {1.8f, 0, 0}, true},
        {"a 0.5 m ball 0.59 m from the corner", Shape::Ball, {2.0f, 0, 0}, false},
        {"an upright 0.3 m capsule 0.19 m from the corner", Shape::UprightCapsule, {1.6f, 0, 0}, true},
        {"an upright 0.3 m capsule 0.39 m from the corner", Shape::UprightCapsule, {1.8f, 0, 0}, false},
        {"a capsule lying 0.25 m over the top", Shape::LyingCapsule, {0, 1.25f, 0}, true},
        {"a capsule lying 0.5 m over the top", Shape::LyingCapsule, {0, 1.5f, 0}, false},
        {"a 1 m box whose face is past the corner", Shape::Box, {1.8f, 0, 0}, true},
        {"a 1 m box whose face is short of the corner", Shape::Box, {2.0f, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& other = world.Create("Other");
        other.transform().SetPosition(c.position);
        switch (c.shape) {
            case Shape::Ball:
                world.Add<SphereCollider>(other).SetRadius(0.5f);
                break;
            case Shape::UprightCapsule:
            case Shape::LyingCapsule: {
                auto& capsule = world.Add<CapsuleCollider>(other);
                capsule.SetRadius(0.3f);
                capsule.SetHeight(2);
                capsule.SetDirection(c.shape == Shape::LyingCapsule ? 0 : 1);
                break;
            }
            case Shape::Box:
                world.Add<BoxCollider>(other).SetSize({1, 1, 1});
                break;
        }
        auto& body = world.Add<RigidBody>(other);
        body.isKinematic = true;
        body.useGravity = false;
        zoneHooks->events.clear();
        world.Step(2);
        const bool met = !zoneHooks->events.empty() && zoneHooks->events.front() == "enter Other";
        EXPECT_EQ(met, c.meets);
        world.runtime().Destroy(&other);
        world.Step(1);
    }
}

}  // namespace
}  // namespace hh
