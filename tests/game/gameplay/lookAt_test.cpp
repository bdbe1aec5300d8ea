#include "game/gameplay/lookAt.h"

#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/MathUtil.h"
#include "engine/render/Camera.h"
#include "game/gameplay/CharacterControl.h"
#include "tests/game/gameplay/ObjectiveTestWorld.h"

namespace hh {
namespace {

// The player as a third-person character with a spine bone, and a main camera behind and above
// him looking down past him: the point it looks at lies 10 m along its view.
struct AimScene : test::ObjectiveWorld {
    AimScene() {
        character = &world.Add<CharacterControl>(*player);
        character->usingRifle = true;
        player->transform().SetPosition({0, 0, 0});
        spine = &world.Create("Spine", player).transform();
        spine->SetLocalPosition({0, 1.2f, 0});

        SceneObject& view = world.Create("Camera");
        view.tag = "MainCamera";
        view.transform().SetPosition({1, 3, -4});
        view.transform().SetEulerAngles({15, 20, 0});
        world.Add<Camera>(view);
        target = view.transform().position() + 10.0f * view.transform().forward();

        aim = &world.Add<lookAt>(world.Create("SpineAim"));
        aim->boneToRotate = spine;
    }

    // Degrees between the bone's forward and the way to the point the camera looks at.
    float OffAim() const {
        const Vector3 want = glm::normalize(target - spine->position());
        return glm::degrees(std::acos(std::clamp(glm::dot(spine->forward(), want), -1.0f, 1.0f)));
    }

    CharacterControl* character = nullptr;
    Transform* spine = nullptr;
    lookAt* aim = nullptr;
    Vector3 target{0};
};

TEST(LookAtTest, TheSpineAimsWhereTheCameraLooksOnlyWhileTheRifleIsRaised) {
    AimScene s;
    s.world.Step(120);  // the character has turned to face the view
    EXPECT_GT(s.OffAim(), 10) << "lowered: left as it was";
    const Quaternion posed = s.spine->rotation();

    // The right button raises the rifle while it is held.
    Input::PressMouse(1);
    s.world.Step();
    ASSERT_TRUE(s.character->rifleAiming);
    // The extra turn without offsets is the rotation's own components read as degrees: under one.
    EXPECT_LT(s.OffAim(), 1.5f);

    s.aim->OffsetY = 30;
    s.world.Step(3);
    EXPECT_NEAR(s.OffAim(), 30, 1.5f) << "aimed again each frame, then turned by the offset";

    Input::ReleaseMouse(1);
    s.world.Step();
    ASSERT_FALSE(s.character->rifleAiming);
    s.spine->SetRotation(posed);
    s.world.Step(2);
    EXPECT_GT(std::abs(glm::dot(s.spine->rotation(), posed)), 1 - 1e-6f);
}

TEST(LookAtTest, APlayerWithoutTheControllerIsSaidOnceAndLeftAlone) {
    test::ObjectiveWorld s;
    auto& aim = s.world.Add<lookAt>(s.world.Create("SpineAim"));
    aim.boneToRotate = &s.world.Create("Spine").transform();
    s.world.Step(10);
    EXPECT_EQ(s.LogCount(
                  "lookAt: the player \"Player\" has no CharacterControl; the bone is left to its animation"),
              1);
}

}  // namespace
}  // namespace hh
