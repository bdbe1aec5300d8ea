/*
 * Flies a glider with a seated player and checks its speed, its throttle and what a contact does
 * to it. Each test builds a GliderWorld, sets moveSpeed, perhaps presses keys, and advances the
 * world. A contact may break the glider, depending on moveSpeed and on the name of what it
 * touches, and a break also frees the character flying it. The tests therefore read the flight
 * script, the body and the character together.
 */
#include "game/gameplay/FlightScript.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/RigidBody.h"
#include "game/RegisterGame.h"
#include "game/gameplay/CharacterControl.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// A glider 3 m above the ground heading +z, with the player seated on it.
struct GliderWorld {
    // Frames last 0.02 s. Input is shared by the whole process, so it is reset here and again in
    // the destructor; otherwise a key held at the end of one test would still be down in the next.
    GliderWorld() : world(1.0 / 50.0) {
        Input::Reset();
        RegisterGame(TypeRegistry::Instance());
        ground = &world.Create("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        // The slab is 1 m thick around y = -0.5, which puts its top at y = 0.
        world.Add<BoxCollider>(*ground).SetSize({400, 1, 400});

        glider = &world.Create("Glider");
        glider->tag = "glider";
        glider->transform().SetPosition({0, 3, 0});
        world.Add<BoxCollider>(*glider).SetSize({3, 0.2f, 1});
        body = &world.Add<RigidBody>(*glider);
        body->mass = 20;
        audio = &world.Add<AudioSource>(*glider);
        flight = &world.Add<FlightScript>(*glider);
        flight->rotSpeed = 5;
        SceneObject& sitPoint = world.Create("sitPoint", glider);
        sitPoint.transform().SetLocalPosition({0, -1.5f, 0});

        player = &world.Create("Player");
        player->tag = "Player";
        // The mover is off while the player is seated, so finding it enabled later means that a
        // break has released the player.
        world.Add<CharacterMover>(*player).SetEnabled(false);
        character = &world.Add<CharacterControl>(*player);
        player->transform().SetParent(&sitPoint.transform(), false);
        // Being seated takes three things together: the parent under the sit point, this flag and
        // currGlide. The test of an unflown glider undoes all three.
        character->gliding = true;
        character->currGlide = glider;
    }
    ~GliderWorld() { Input::Reset(); }

    test::World world;
    SceneObject* ground = nullptr;
    SceneObject* glider = nullptr;
    RigidBody* body = nullptr;
    AudioSource* audio = nullptr;
    FlightScript* flight = nullptr;
    SceneObject* player = nullptr;
    CharacterControl* character = nullptr;
};

TEST(FlightScriptTest, AGliderAtExactlyTenSurvivesContactsAndAnyOtherSpeedBreaksIt) {
    struct Case {
        float moveSpeed;
        const char* groundName;
        bool breaks;
    };
    // The speed is compared exactly: 10 survives, while 9.99 breaks just as 12 does. In the last
    // row the ground is merely named "Player", and that name alone spares the glider at 12.
    for (const Case c : {Case{10, "Ground", false}, Case{12, "Ground", true}, Case{9.99f, "Ground", true},
                         Case{12, "Player", false}}) {
        GliderWorld fresh;
        fresh.ground->name = c.groundName;
        fresh.flight->moveSpeed = c.moveSpeed;
        // Nose down, so that it meets the ground within the second.
        fresh.glider->transform().SetEulerAngles({40, 0, 0});
        fresh.world.Advance(1.5);
        EXPECT_EQ(fresh.flight->gliderBroken, c.breaks) << c.moveSpeed << " " << c.groundName;
        // A break ends the gliding, takes the player off the sit point and enables the mover;
        // without a break none of this happens.
        EXPECT_EQ(fresh.character->gliding, !c.breaks) << c.moveSpeed;
        EXPECT_EQ(fresh.player->transform().parent() == nullptr, c.breaks) << c.moveSpeed;
        EXPECT_EQ(fresh.player->GetComponent<CharacterMover>()->enabled(), c.breaks) << c.moveSpeed;
    }
}

TEST(FlightScriptTest, ItGlidesAtTenAlongItsNoseAndTheThrottleWindsItsSpeedUp) {
    GliderWorld g;
    g.flight->moveSpeed = 10;
    g.world.Advance(0.2);
    EXPECT_NEAR(glm::length(g.body->velocity()), 10, 0.5f);
    // Exact equality on purpose: with no key held the speed must not drift at all, since a contact
    // at any other value breaks the glider.
    EXPECT_EQ(g.flight->moveSpeed, 10);

    Input::PressKey(KeyCode::W);
    g.world.Advance(1);
    EXPECT_GT(g.flight->moveSpeed, 10);
    EXPECT_LT(g.flight->moveSpeed, 500);
    Input::ReleaseKey(KeyCode::W);
    Input::PressKey(KeyCode::S);
    // Read before time advances with S held, so it is the speed that W had built up.
    const float fast = g.flight->moveSpeed;
    g.world.Advance(0.5);
    EXPECT_LT(g.flight->moveSpeed, fast);
}

TEST(FlightScriptTest, ASpeedOfZeroPullsNothingRatherThanNotANumber) {
    GliderWorld g;
    g.flight->moveSpeed = 0;
    // High enough that the glider cannot reach the ground in 0.2 s, so no contact mixes into the
    // result.
    g.glider->transform().SetPosition({0, 50, 0});
    g.world.Advance(0.2);
    const Vector3 p = g.glider->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_TRUE(std::isfinite(g.flight->moveSpeed));
}

TEST(FlightScriptTest, AGliderNobodyFliesStaysSilentAndABumpLeavesTheCharacterAlone) {
    GliderWorld g;
    g.character->gliding = false;
    g.character->currGlide = nullptr;
    g.player->transform().SetParent(nullptr, true);
    g.flight->moveSpeed = 3;
    g.world.Advance(2);
    EXPECT_FALSE(g.audio->isPlaying());
    EXPECT_TRUE(g.flight->gliderBroken);  // it fell onto the ground
    // The glider broke, yet the mover stays off: only a character who is flying it is released.
    EXPECT_FALSE(g.player->GetComponent<CharacterMover>()->enabled());
}

}  // namespace
}  // namespace hh
