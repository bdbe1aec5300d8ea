#include "game/gameplay/DoorHint.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/gameplay/ObjectiveTestWorld.h"

namespace hh {
namespace {

std::shared_ptr<Material> Look(float grey) {
    auto material = std::make_shared<Material>();
    material->color = Color{grey, grey, grey, 1};
    return material;
}

// A door glowing in level 3 with a black plain look and a white glowing one, so that the red of
// its colour reads as how far it glows; the level manager plays `level`.
struct DoorScene : test::ObjectiveWorld {
    explicit DoorScene(int level) : ObjectiveWorld(level) {
        SceneObject& door = world.Create("StudyDoor");
        renderer = &world.Add<MeshRenderer>(door);
        renderer->SetMaterial(Look(0.5f));
        hint = &world.Add<DoorHint>(door);
        hint->level = 3;
        hint->GM = gm;
        hint->doorSimple = plain;
        hint->doorGlow = glow;
    }

    // Runs frames until the game's clock reads `seconds` (a whole number of frames).
    void StepTo(float seconds) {
        while (Time::time < seconds) world.Step();
        ASSERT_FLOAT_EQ(Time::time, seconds);
    }

    float Glow() { return renderer->material()->color.r; }

    std::shared_ptr<Material> plain = Look(0);
    std::shared_ptr<Material> glow = Look(1);
    MeshRenderer* renderer = nullptr;
    DoorHint* hint = nullptr;
};

TEST(DoorHintTest, TheDoorGlowsInItsOwnLevelOnly) {
    for (int level : {2, 3, 4}) {
        SCOPED_TRACE("level " + std::to_string(level));
        DoorScene s(level);
        s.world.Step();
        EXPECT_EQ(s.hint->glowing(), level == 3);
        s.StepTo(1);
        EXPECT_FLOAT_EQ(s.Glow(), level == 3 ? 0.5f : 0) << "a door that does not glow shows its plain look";
    }
}

TEST(DoorHintTest, ADoorStandingBeforeTheLevelManagerGlowsInTheStoredLevel) {
    for (int stored : {3, 4}) {
        SCOPED_TRACE("stored level " + std::to_string(stored));
        test::World world;
        RegisterGame(TypeRegistry::Instance());
        RegisterEngineRender(TypeRegistry::Instance());
        Prefs::SetInt("level", stored);
        SceneObject& door = world.Create("StudyDoor");
        world.Add<MeshRenderer>(door);
        auto& hint = world.Add<DoorHint>(door);
        hint.level = 3;
        hint.doorSimple = Look(0);
        hint.doorGlow = Look(1);
        // The level manager plays level 1 until it has started and read the stored level.
        SceneObject& gm = world.Create("GameManager");
        world.Add<ScriptManager>(gm);
        hint.GM = &gm;
        world.Step();
        EXPECT_EQ(hint.glowing(), stored == 3);
    }
}

TEST(DoorHintTest, TheGlowRisesForTwoSecondsAndFadesForTwo) {
    DoorScene s(3);
    const struct {
        float seconds;
        float glow;
    } samples[] = {{0.5f, 0.25f}, {1, 0.5f}, {2, 1}, {3, 0.5f}, {3.5f, 0.25f}, {4, 0}, {5, 0.5f}, {6, 1}};
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.seconds);
        s.StepTo(sample.seconds);
        EXPECT_NEAR(s.Glow(), sample.glow, 1e-5f);
    }
    // The door's own material swings; the looks it swings between stay as they are.
    EXPECT_FLOAT_EQ(s.plain->color.r, 0);
    EXPECT_FLOAT_EQ(s.glow->color.r, 1);
}

}  // namespace
}  // namespace hh
