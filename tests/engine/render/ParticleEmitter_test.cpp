/*
 * Runs emitters in a stepped world and checks how many particles live, where they start and when
 * they are gone. Emission and ageing both follow scaled time, so a time scale of 0 freezes them.
 * Stopping ends only the emission, and the emitter counts as playing until its last particle has
 * died.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleEmitter.h"
#include "tests/support/World.h"

namespace hh {
namespace {

TEST(ParticleEmitterTest, EmitsAtItsRateOnScaledTimeAndPlaysOutAfterStop) {
    test::World world(0.1);
    SceneObject& rain = world.Create("Rain");
    rain.transform().SetPosition({0, 10, 0});
    auto& emitter = world.Add<ParticleEmitter>(rain);
    emitter.rateOverTime = 20;
    emitter.startLifetime = 1.5f;
    emitter.startSpeed = 2;
    EXPECT_TRUE(emitter.isPlaying());  // plays on awake

    world.Step(10);  // one second
    // 20 a second for 10 steps of 0.1 s gives 20, with one either way for rounding. None has died
    // yet, as they live 1.5 s.
    EXPECT_NEAR(emitter.particleCount(), 20, 1);
    for (const Particle& p : emitter.particles()) {
        EXPECT_LE(p.age, 1.0f + 1e-4f);
        EXPECT_NEAR(glm::length(p.velocity), 2, 1e-3f);
    }

    Time::timeScale = 0;
    int frozen = emitter.particleCount();
    world.Step(10);
    EXPECT_EQ(emitter.particleCount(), frozen);

    Time::timeScale = 1;
    emitter.Stop();
    EXPECT_FALSE(emitter.isEmitting());
    world.Step(5);
    EXPECT_TRUE(emitter.isPlaying());  // particles still alive
    // With the 5 steps before, 1.6 s have passed since Stop, longer than the 1.5 s that the
    // youngest particle lives.
    world.Step(11);
    EXPECT_EQ(emitter.particleCount(), 0);
    EXPECT_FALSE(emitter.isPlaying());
}

// Released over an area: every particle starts inside the box around the emitter, and they spread
// over it rather than sitting at its centre.
TEST(ParticleEmitterTest, ABoxShapeReleasesFromAnywhereInsideTheBox) {
    test::World world(0.1);
    SceneObject& rain = world.Create("Rain");
    rain.transform().SetPosition({5, 10, -5});
    auto& emitter = world.Add<ParticleEmitter>(rain);
    emitter.rateOverTime = 200;
    // Without speed the particles stay where they were released, so their positions after the step
    // show the shape itself.
    emitter.startSpeed = 0;
    // The sizes are full widths: around (5, 10, -5) the box spans x from -5 to 15 and z from -9 to
    // -1, all at y = 10.
    emitter.shapeBoxSize = {20, 0, 8};
    world.Step();
    ASSERT_GT(emitter.particleCount(), 10);
    float minX = 1e9f, maxX = -1e9f;
    for (const Particle& p : emitter.particles()) {
        EXPECT_LE(std::abs(p.position.x - 5), 10.0f);
        EXPECT_LE(std::abs(p.position.z + 5), 4.0f);
        EXPECT_FLOAT_EQ(p.position.y, 10);
        minX = std::min(minX, p.position.x);
        maxX = std::max(maxX, p.position.x);
    }
    EXPECT_GT(maxX - minX, 10) << "spread over the box";
}

}  // namespace
}  // namespace hh
