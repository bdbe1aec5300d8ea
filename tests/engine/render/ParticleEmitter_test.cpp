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
    world.Step(11);
    EXPECT_EQ(emitter.particleCount(), 0);
    EXPECT_FALSE(emitter.isPlaying());
}

}  // namespace
}  // namespace hh
