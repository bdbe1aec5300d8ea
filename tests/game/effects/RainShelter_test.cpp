/*
 * Walks a cat and then the player under a roof and checks after each move whether the rain emitter
 * still releases drops.
 */
#include "game/effects/RainShelter.h"

#include <gtest/gtest.h>

#include "engine/render/ParticleEmitter.h"
#include "tests/game/gameplay/ObjectiveTestWorld.h"

namespace hh {
namespace {

// Under the roof the rain stops releasing drops, for the player only; out again, it rains.
TEST(RainShelter, TheRainStopsWhileThePlayerIsUnderTheRoof) {
    test::ObjectiveWorld game;
    SceneObject& rainObject = game.world.Create("Rain");
    auto& rain = game.world.Add<ParticleEmitter>(rainObject);
    SceneObject& roof = game.Zone("Roof", {0, 0, 0});
    // The empty slot beside the real emitter has to be passed over both on entering and on
    // leaving.
    game.world.Add<RainShelter>(roof).rainEmitters = {&rain, nullptr};
    SceneObject& cat = game.world.Create("Cat");
    cat.transform().SetPosition({20, 0, 0});
    game.world.Add<CharacterMover>(cat);

    game.StepPhysics();
    EXPECT_TRUE(rain.isEmitting());
    cat.transform().SetPosition({0, 0, 0});
    game.StepPhysics();
    EXPECT_TRUE(rain.isEmitting()) << "only the player takes shelter";
    game.PlayerTo({0, 0, 0});
    EXPECT_FALSE(rain.isEmitting());
    const int falling = rain.particleCount();
    game.world.Advance(0.5);
    // Drops already in the air live on and may die out meanwhile, so the count can fall but must
    // not grow.
    EXPECT_LE(rain.particleCount(), falling) << "no new drops";
    game.PlayerAway();
    EXPECT_TRUE(rain.isEmitting());
}

}  // namespace
}  // namespace hh
