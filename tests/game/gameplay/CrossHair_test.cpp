/*
 * Aims and fires a rifle through CrossHair, with a camera, a wall, a character and a pool of
 * bullets around it. AimWorld builds the scene and holds the right mouse button, so a test starts
 * with the rifle raised. HoldFire then presses the left button, steps frame by frame and notes the
 * bullets as they appear. The tests compare those shots, the magazine, the reload parameter and
 * the log with what the fire rate, the magazine and the pool allow. Each case gets a new AimWorld,
 * whose destructor also lets go of the buttons.
 */
#include "game/gameplay/CrossHair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/AnimationController.h"
#include "engine/animation/RegisterEngineAnimation.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RegisterEnginePhysics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RegisterEngineRender.h"
#include "game/RegisterGame.h"
#include "game/gameplay/BulletScript.h"
#include "game/gameplay/CharacterControl.h"
#include "game/gameplay/PoolManager.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// A power of two, so frame times add up without rounding. It does not divide the 0.2 s fire rate
// evenly: six frames are 0.1875 s, seven are 0.21875 s.
constexpr double kFrame = 1.0 / 32.0;
const Vector3 kEye{0, 1.6f, 0};
const Vector3 kMuzzle{0.3f, 1.4f, 0.8f};

// The adventure player aiming a rifle (fire rate 0.2 s, three rounds) down +z from a main camera
// at eye height, a wall 10 m ahead (its face at z = 9.5), the crosshair sprite, the gun tip, a
// second camera for the sprite to face, and a pool of bullets on the "Ignore Raycast" layer.
struct AimWorld {
    // Without a character the weapon stays null too, and no button is held. The pool size limits
    // how many bullets can be out at once.
    explicit AimWorld(bool withCharacter = true, int poolSize = 20) : world(kFrame) {
        TypeRegistry& r = TypeRegistry::Instance();
        RegisterEnginePhysics(r);
        RegisterEngineRender(r);
        RegisterEngineAnimation(r);
        RegisterGame(r);

        SceneObject& eye = world.Create("Main Camera");
        eye.tag = "MainCamera";
        eye.transform().SetPosition(kEye);
        world.Add<Camera>(eye);
        guiCam = &world.Add<Camera>(world.Create("GUICam"));
        guiCam->transform().SetPosition({0, 5, 0});

        wall = &world.Create("Wall");
        wall->transform().SetPosition({0, 1.6f, 10});
        world.Add<BoxCollider>(*wall).SetSize({10, 10, 1});

        sprite = &world.Create("CrossHairSprite");
        spriteRenderer = &world.Add<MeshRenderer>(*sprite);
        gunTip = &world.Create("GunTip");
        gunTip->transform().SetPosition({0.3f, 1.4f, 0.5f});

        player = &world.Create("Player");
        player->tag = "Player";
        // Far behind the camera, out of the way of the aiming ray.
        player->transform().SetPosition({0, 0, -30});
        animator = &world.Add<AnimationController>(*player);
        muzzle = &world.Create("Muzzle");
        muzzle->transform().SetPosition(kMuzzle);
        // Turned by 10 degrees so that a shot which ignored the muzzle's rotation would be
        // noticed.
        muzzle->transform().SetLocalEulerAngles({0, 10, 0});
        if (withCharacter) {
            character = &world.Add<CharacterControl>(*player);
            weapon = std::make_shared<WeaponInfo>();
            weapon->weaponName = "rifle";
            weapon->fireRate = 0.2f;
            weapon->magazine = 3;
            weapon->weaponMuzzlePoint = &muzzle->transform();
            character->currentWeapon = weapon;
            character->usingRifle = true;
            // The controller raises the rifle while the right button is held.
            Input::PressMouse(1);
        }

        SceneObject& templates = world.Create("Templates");
        // The template sits under an inactive parent, so it takes no part in the scene itself; the
        // pool hands out copies of it.
        templates.SetActive(false);
        SceneObject& bullet = world.Create("Bullet", &templates);
        // Keeps flying bullets from stopping the aiming ray.
        bullet.layer = 2;
        world.Add<SphereCollider>(bullet).SetRadius(0.05f);
        // Without gravity a bullet keeps the line it was fired on.
        world.Add<RigidBody>(bullet).useGravity = false;
        world.Add<BulletScript>(bullet);
        auto& pool = world.Add<PoolManager>(world.Create("Pool"));
        pool.pooledObject = &bullet;
        pool.pooledAmount = poolSize;

        crossHair = &world.Add<CrossHair>(world.Create("CrossHair"));
        crossHair->crossHairTexture = sprite;
        crossHair->gunTip = gunTip;
        crossHair->GUICam = guiCam;
        // Lets the pool fill and the controls start, and lets the character raise the rifle before
        // a test fires.
        world.Step(2);
    }
    ~AimWorld() { Input::Reset(); }

    // Holds the fire button for `seconds`, recording the time and placement of each shot.
    struct Shot {
        float time;
        Vector3 position;
        Quaternion rotation;
    };
    // A bullet counts in the first frame it is seen active, and its object counts once, even if
    // the pool hands it out again. The placement is read straight after that frame's step.
    std::vector<Shot> HoldFire(double seconds) {
        Input::PressMouse(0);
        std::vector<Shot> shots;
        std::vector<const SceneObject*> flying;
        // Rounds to whole frames: 2 s is 64 frames, 0.1 s is 3 and 0.3 s is 10.
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int f = 0; f < frames; ++f) {
            world.Step();
            world.runtime().VisitObjects([&](SceneObject& o) {
                // Copies are told from the template by their name, and waiting ones from fired
                // ones by being inactive.
                if (o.name != "Bullet(Clone)" || !o.activeSelf()) return;
                if (std::find(flying.begin(), flying.end(), &o) != flying.end()) return;
                flying.push_back(&o);
                shots.push_back({Time::time, o.transform().position(), o.transform().rotation()});
            });
        }
        Input::ReleaseMouse(0);
        // One more step, so that the release is seen before the caller presses again.
        world.Step();
        return shots;
    }

    test::World world;
    Camera* guiCam = nullptr;
    SceneObject* wall = nullptr;
    SceneObject* sprite = nullptr;
    MeshRenderer* spriteRenderer = nullptr;
    SceneObject* gunTip = nullptr;
    SceneObject* player = nullptr;
    AnimationController* animator = nullptr;
    SceneObject* muzzle = nullptr;
    CharacterControl* character = nullptr;
    std::shared_ptr<WeaponInfo> weapon;
    CrossHair* crossHair = nullptr;
};

TEST(CrossHair, FollowsTheCentreOfTheScreenAndShowsWithTheRifle) {
    struct Case {
        const char* name;
        bool wall;
        bool usingRifle;
        float aimZ;  // where the crosshair lands straight ahead of the eye
    };
    // The ray leaves the camera's near plane, 0.3 m in front of the eye.
    for (const Case c : {Case{"at the wall", true, true, 9.5f}, Case{"at the sky", false, false, 20.3f}}) {
        SCOPED_TRACE(c.name);
        AimWorld w;
        if (!c.wall) w.world.runtime().Destroy(w.wall);
        w.character->usingRifle = c.usingRifle;
        w.world.Step(3);

        const Vector3 aim = w.sprite->transform().position();
        EXPECT_NEAR(aim.x, kEye.x, 0.01f);
        EXPECT_NEAR(aim.y, kEye.y, 0.01f);
        EXPECT_NEAR(aim.z, c.aimZ, 0.01f);
        // The sprite keeps following the aim while the rifle is away; only its renderer is
        // switched off.
        EXPECT_EQ(w.spriteRenderer->enabled(), c.usingRifle);
        // The sprite faces the GUI camera; the gun tip looks at the aim point.
        const Vector3 toCam = glm::normalize(w.guiCam->transform().position() - aim);
        // A dot product over 0.999 allows less than three degrees between the two directions.
        EXPECT_GT(glm::dot(w.sprite->transform().forward(), toCam), 0.999f);
        const Vector3 toAim = glm::normalize(aim - w.gunTip->transform().position());
        EXPECT_GT(glm::dot(w.gunTip->transform().forward(), toAim), 0.999f);
    }
}

TEST(CrossHair, FiresAtTheFireRateUntilTheMagazineIsEmpty) {
    AimWorld w;
    const std::vector<AimWorld::Shot> shots = w.HoldFire(2);
    // Two seconds leave time for more shots at this rate, so it is the magazine that stops the
    // fire at three.
    ASSERT_EQ(shots.size(), 3u);
    for (std::size_t i = 1; i < shots.size(); ++i) {
        const float gap = shots[i].time - shots[i - 1].time;
        // Shots fall on frames, so the gap is the first whole number of frames that reaches 0.2 s:
        // seven, or 0.21875 s. The upper bound allows for less than one frame of delay.
        EXPECT_GE(gap, 0.2f - 1e-4f) << i;
        EXPECT_LT(gap, 0.2f + static_cast<float>(kFrame)) << i;
    }
    for (const AimWorld::Shot& shot : shots) {
        EXPECT_LT(glm::distance(shot.position, kMuzzle), 1e-4f);
        // The absolute value is needed because a quaternion and its negative stand for the same
        // rotation.
        EXPECT_GT(std::abs(glm::dot(shot.rotation, w.muzzle->transform().rotation())), 0.9999f);
    }
    EXPECT_EQ(w.weapon->magazine, 0);
    EXPECT_TRUE(w.animator->GetBool("ReloadPistol"));
}

TEST(CrossHair, ReloadIsAskedForOnlyWithTheLastRound) {
    AimWorld w;
    w.weapon->magazine = 2;
    // Three frames, shorter than the fire rate, so exactly one of the two rounds is fired.
    w.HoldFire(0.1);
    EXPECT_EQ(w.weapon->magazine, 1);
    EXPECT_FALSE(w.animator->GetBool("ReloadPistol"));
    w.HoldFire(0.3);
    EXPECT_EQ(w.weapon->magazine, 0);
    EXPECT_TRUE(w.animator->GetBool("ReloadPistol"));
}

TEST(CrossHair, HoldsFireUnlessEveryConditionHolds) {
    struct Case {
        const char* name;
        void (*set)(AimWorld&);
    };
    // Each entry takes away one condition from a scene that would otherwise fire.
    const Case cases[] = {
        {"rifle not raised", [](AimWorld&) { Input::ReleaseMouse(1); }},
        {"empty magazine", [](AimWorld& w) { w.weapon->magazine = 0; }},
        {"no weapon in hand", [](AimWorld& w) { w.character->currentWeapon.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AimWorld w;
        const int before = w.weapon->magazine;
        c.set(w);
        EXPECT_TRUE(w.HoldFire(1).empty());
        // Zero means no shot has been timed, so a refused shot must not start the wait for the
        // next one either.
        EXPECT_EQ(w.crossHair->nextShotTime(), 0);
        EXPECT_EQ(w.weapon->magazine, c.name == std::string("empty magazine") ? 0 : before);
        // This includes the empty magazine: the reload is asked for by firing the last round, not
        // by finding none left.
        EXPECT_FALSE(w.animator->GetBool("ReloadPistol"));
    }
    {
        SCOPED_TRACE("button not held");
        AimWorld w;
        w.world.Advance(1);
        EXPECT_EQ(w.weapon->magazine, 3);
        EXPECT_EQ(w.crossHair->nextShotTime(), 0);
    }
}

TEST(CrossHair, AnExhaustedPoolFiresNothingAndKeepsTheRounds) {
    // A single bullet, which is still out when the next shot is due.
    AimWorld w(true, 1);
    w.weapon->magazine = 5;
    EXPECT_EQ(w.HoldFire(1).size(), 1u);
    // One round for the one bullet that left. The later attempts get nothing from the pool and
    // must not cost a round or throw.
    EXPECT_EQ(w.weapon->magazine, 4);
    EXPECT_FALSE(w.world.LogHas("Exception in"));
}

TEST(CrossHair, WithoutACharacterControlItAimsButNeverFires) {
    AimWorld w(false);
    w.world.Step(2);
    EXPECT_NEAR(w.sprite->transform().position().z, 9.5f, 0.01f);
    EXPECT_FALSE(w.spriteRenderer->enabled());
    // Here the left button alone is held, and there is no weapon to ask.
    EXPECT_TRUE(w.HoldFire(0.5).empty());
    const auto log = w.world.TakeLog();
    int reports = 0;
    for (const std::string& line : log) {
        EXPECT_EQ(line.find("Exception in"), std::string::npos) << line;
        reports += line.find("CrossHair: no CharacterControl") != std::string::npos;
    }
    // The control has run for over twenty frames by now, so a single line shows that the missing
    // character is reported once and not every frame.
    EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace hh
