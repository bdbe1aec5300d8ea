/*
 * Runs the final-level cutscene in a simulated world stepped at 50 frames a second and checks what
 * it does to the player, the weapons and the thrown phone over time. A fixture builds and wires
 * the whole scene while the cutscene's object is inactive, and activating that object starts the
 * clock. One test samples the state at chosen moments up to the end, the other measures the
 * direction and speed of the throw. Both read results through pointers into the fixture's world,
 * so these hold only while that fixture lives.
 */
#include "game/cutscenes/LastLevelCutScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/animation/ClipAnimation.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/RegisterGame.h"
#include "kits/fps/FpsInput.h"
#include "kits/fps/FpsWalker.h"
#include "kits/fps/MouseLook.h"
#include "kits/fps/WeaponManager.h"
#include "tests/support/Expect.h"
#include "tests/support/World.h"

namespace hh {
namespace {

constexpr double kFrame = 1.0 / 50.0;

// The last level's opening: the first-person player with his camera and weapons (0 the sword,
// 1 the phone), the phone in hand and the phone that is thrown, the objective panel, the
// neighbour and the spawn point, and the cutscene on an object turned `cutsceneYaw`.
struct Opening {
    explicit Opening(float cutsceneYaw = 0) {
        RegisterEverything(TypeRegistry::Instance());
        player = &world.Create("Player");
        player->transform().SetPosition({0, 1, -20});
        walker = &world.Add<FpsWalker>(*player);
        input = &world.Add<FpsInput>(*player);
        cam = &world.Create("Main Camera", player);
        look = &world.Add<MouseLook>(*cam);
        SceneObject& hands = world.Create("Weapons", cam);
        weapons = &world.Add<WeaponManager>(hands);
        SceneObject& sword = world.Create("Sword", &hands);
        SceneObject& phoneWeapon = world.Create("PhoneWeapon", &hands);
        phoneWeapon.SetActive(false);
        // The order fixes the indices compared with currentWeapon later: 0 for the sword, 1 for
        // the phone.
        weapons->weapons = {&sword, &phoneWeapon};
        swordClips = &world.Add<ClipAnimation>(sword);
        std::string error;
        // The clip lasts one second and keys nothing but the active flag, which is enough for
        // isPlaying to show when the swing starts and stops.
        swordClips->clips = {AnimationClipAsset::FromJson(
            Json::parse(
                R"({"length": 1, "curves": [{"field": "active", "keys": [{"t": 0, "value": true}]}]})"),
            "MeleeSwingLeft", error)};
        inHand = Inactive("PhoneInHand", cam);

        cutsceneObject = &world.Create("LastLevelCutscene");
        cutsceneObject->transform().SetEulerAngles({0, cutsceneYaw, 0});
        // Made inactive before the component is added, so the step at the end of this constructor
        // does not start the cutscene before its references are set.
        cutsceneObject->SetActive(false);
        phone = Inactive("ThrownPhone");
        phone->transform().SetPosition({-5, 0, 10});
        world.Add<BoxCollider>(*phone).SetSize({0.08f, 0.01f, 0.15f});
        auto& body = world.Add<RigidBody>(*phone);
        body.isKinematic = true;
        body.useGravity = false;
        body.mass = 0.2f;
        panel = &world.Create("ObjectivePanel");
        neighbour = &world.Create("NeighbourCopy");
        spawn = &world.Create("SpawnPoint");
        spawn->transform().SetPosition({-5, -2, 10});
        // Turned 45 degrees so that a player who merely copied the spawn's rotation could be told
        // from one given the cutscene's own angle.
        spawn->transform().SetEulerAngles({0, 45, 0});

        cutscene = &world.Add<LastLevelCutScene>(*cutsceneObject);
        cutscene->katanaAnim = &sword;
        cutscene->mobileInHand = inHand;
        cutscene->objPanel = panel;
        cutscene->chacha = neighbour;
        cutscene->mobile = phone;
        cutscene->fpsWeapons = weapons;
        cutscene->spawnPoint = &spawn->transform();
        cutscene->fpsPlayer = &player->transform();
        cutscene->fpsCam = &cam->transform();
        world.Step();
    }

    SceneObject* Inactive(const char* name, SceneObject* parent = nullptr) {
        SceneObject& o = world.Create(name, parent);
        o.SetActive(false);
        return &o;
    }

    void Begin() {
        // The step that follows is the cutscene's first frame, so a caller's timeline already
        // stands at kFrame, not at zero.
        cutsceneObject->SetActive(true);
        world.Step();
    }

    // True as soon as one of the three is enabled, so expecting false demands that all are off.
    // The check at the end has to look at each one separately, since a single enabled control
    // would satisfy this.
    bool ControlsOn() const { return walker->enabled() || input->enabled() || look->enabled(); }

    test::World world{kFrame};
    SceneObject *player, *cam, *inHand, *cutsceneObject, *phone, *panel, *neighbour, *spawn;
    FpsWalker* walker;
    FpsInput* input;
    MouseLook* look;
    WeaponManager* weapons;
    ClipAnimation* swordClips;
    LastLevelCutScene* cutscene;
};

TEST(LastLevelCutScene, HoldsThePlayerOnTheSpawnPointUntilItEndsWithThePanelAndTimeStopped) {
    Opening opening;
    opening.Begin();
    EXPECT_FALSE(opening.panel->activeSelf());
    test::ExpectNear(opening.player->transform().position(), {-5, -2, 10}, 1e-4f);
    // Angles read back between 0 and 360, so -121 appears as -121 + 360 = 239.
    EXPECT_NEAR(opening.player->transform().localEulerAngles().y, 239, 1e-3)
        << "-121 degrees, not the spawn's turn";
    EXPECT_NEAR(opening.cam->transform().localEulerAngles().y, 60, 1e-3);

    struct Moment {
        double at;
        int weaponInHand;
        bool phoneInHand, swinging, thrown;
    };
    double now = kFrame;
    // The samples bracket the changes: the phone comes into the hand between 0.9 and 1.5, the
    // swing begins by 2.1, the phone has left and weapon 0 is back by 2.6, and the swing has ended
    // by 6.1.
    for (const Moment& m : {Moment{0.9, 0, false, false, false}, Moment{1.5, 1, true, false, false},
                            Moment{2.1, 1, true, true, false}, Moment{2.6, 0, false, true, true},
                            Moment{6.1, 0, false, false, true}}) {
        // The moments are absolute while Advance takes a span, so the first call covers 0.9 - 0.02
        // = 0.88 s.
        opening.world.Advance(m.at - now);
        now = m.at;
        SCOPED_TRACE(m.at);
        EXPECT_FALSE(opening.ControlsOn()) << "no moving or looking round";
        EXPECT_EQ(opening.weapons->currentWeapon, m.weaponInHand);
        EXPECT_EQ(opening.inHand->activeSelf(), m.phoneInHand);
        EXPECT_EQ(opening.swordClips->isPlaying("MeleeSwingLeft"), m.swinging);
        EXPECT_EQ(opening.phone->activeSelf(), m.thrown);
        EXPECT_TRUE(opening.neighbour->activeSelf());
    }
    // This moves from 6.1 to 6.25 s, so the end of the cutscene must fall within that window.
    opening.world.Advance(0.15);
    EXPECT_TRUE(opening.walker->enabled());
    EXPECT_TRUE(opening.input->enabled());
    EXPECT_TRUE(opening.look->enabled());
    EXPECT_NEAR(opening.cam->transform().localEulerAngles().y, 0, 1e-3);
    EXPECT_TRUE(opening.panel->activeSelf());
    EXPECT_EQ(Time::timeScale, 0);
    // One more step is granted before the lookups, so the two objects need not be gone in the very
    // frame that ends the cutscene.
    opening.world.Step();
    EXPECT_EQ(SceneObject::Find("NeighbourCopy"), nullptr);
    EXPECT_EQ(SceneObject::Find("SpawnPoint"), nullptr);
    EXPECT_FALSE(opening.world.LogHas("Exception"));
}

// The phone flies along its own forward read as a direction of the cutscene's object.
TEST(LastLevelCutScene, ThePhoneIsThrownAlongItsForwardTurnedByTheCutscenesObject) {
    struct Case {
        float cutsceneYaw, phoneYaw;
        Vector3 direction;
    };
    // In the case 90 / 90 the phone's forward is +x; read as a direction of an object itself
    // turned 90 degrees, +x becomes -z. The mixed cases catch a throw that uses only one of the
    // two turns.
    for (const Case& c :
         {Case{0, 0, {0, 0, 1}}, Case{90, 0, {1, 0, 0}}, Case{90, 90, {0, 0, -1}}, Case{0, 90, {1, 0, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.cutsceneYaw << " / " << c.phoneYaw);
        Opening opening(c.cutsceneYaw);
        opening.phone->transform().SetEulerAngles({0, c.phoneYaw, 0});
        opening.Begin();
        opening.world.Advance(2.3);
        const Vector3 velocity = opening.phone->GetComponent<RigidBody>()->velocity();
        ASSERT_GT(glm::length(velocity), 1) << "thrown";
        test::ExpectNear(glm::normalize(velocity), c.direction, 0.05f);
        // The impulse gives 5 / 0.2 = 25; a velocity set straight to 5 would miss the tolerance of
        // 1.
        EXPECT_NEAR(glm::length(velocity), 5 / 0.2f, 1) << "speed 5 as an impulse on 0.2 kg";
    }
}

}  // namespace
}  // namespace hh
