/*
 * Takes the controls from the player, plays a timed routine and hands them back. Start places him
 * and switches off walker, input and mouse look; CutSceneStarts does the rest on game time and
 * switches the same three on again before it stops that time.
 */
#include "game/cutscenes/LastLevelCutScene.h"

#include "engine/animation/ClipAnimation.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/RigidBody.h"
#include "game/RequiredComponent.h"
#include "kits/fps/FpsInput.h"
#include "kits/fps/FpsWalker.h"
#include "kits/fps/MouseLook.h"
#include "kits/fps/WeaponManager.h"

namespace hh {

void LastLevelCutScene::Describe(TypeInfo<LastLevelCutScene>& t) {
    t.Field("katanaAnim", &LastLevelCutScene::katanaAnim)
        .Field("mobileInHand", &LastLevelCutScene::mobileInHand)
        .Field("objPanel", &LastLevelCutScene::objPanel)
        .Field("chacha", &LastLevelCutScene::chacha)
        .Field("mobile", &LastLevelCutScene::mobile)
        .Field("fpsWeapons", &LastLevelCutScene::fpsWeapons)
        .Field("spawnPoint", &LastLevelCutScene::spawnPoint)
        .Field("fpsPlayer", &LastLevelCutScene::fpsPlayer)
        .Field("fpsCam", &LastLevelCutScene::fpsCam)
        .Field("speed", &LastLevelCutScene::speed);
}

void LastLevelCutScene::Start() {
    objPanel->SetActive(false);
    fpsPlayer->SetPosition(spawnPoint->position());
    RequiredComponent<FpsWalker>(fpsPlayer->gameObject(), "FpsWalker").SetEnabled(false);
    RequiredComponent<FpsInput>(fpsPlayer->gameObject(), "FpsInput").SetEnabled(false);
    fpsPlayer->SetLocalEulerAngles(kPlayerEuler);
    // Mouse look goes off before the camera is turned, so that it does not work against the set
    // angle.
    RequiredComponent<MouseLook>(fpsCam->gameObject(), "MouseLook").SetEnabled(false);
    fpsCam->SetLocalEulerAngles(kCameraEuler);
    StartRoutine(CutSceneStarts());
}

Routine LastLevelCutScene::CutSceneStarts() {
    co_await Seconds(1);

    // 1 s: the phone in hand.
    StartRoutine(fpsWeapons->SelectWeapon(1, false, false));
    mobileInHand->SetActive(true);
    co_await Seconds(1);

    // 2 s: the swing.
    RequiredComponent<ClipAnimation>(*katanaAnim, "ClipAnimation").Play(kSwingClip);
    // Counted from the start of the swing; the clip's end is not awaited.
    co_await Seconds(0.2f);

    // 2.2 s: the throw.
    StartRoutine(fpsWeapons->SelectWeapon(0, false, false));
    // The phone in hand and the thrown one are two objects, exchanged in the same step.
    mobileInHand->SetActive(false);
    mobile->SetActive(true);
    auto& body = RequiredComponent<RigidBody>(*mobile, "RigidBody");
    // A kinematic body does not respond to forces, so it has to be released before the impulse.
    body.isKinematic = false;
    // An impulse changes speed by its size over the mass: 5 on a body of mass 0.5 gives 10 m/s. If
    // this object is unrotated, the direction is simply the phone's forward.
    body.AddForce(speed * transform().TransformDirection(mobile->transform().forward()), ForceMode::Impulse);
    co_await Seconds(4);

    // 6.2 s: back to the player, with the objective up and time stopped.
    fpsCam->SetLocalEulerAngles(Vector3(0));
    RequiredComponent<MouseLook>(fpsCam->gameObject(), "MouseLook").SetEnabled(true);
    RequiredComponent<FpsInput>(fpsPlayer->gameObject(), "FpsInput").SetEnabled(true);
    RequiredComponent<FpsWalker>(fpsPlayer->gameObject(), "FpsWalker").SetEnabled(true);
    objPanel->SetActive(true);
    // No wait on game time may follow this, or the routine would hang there.
    Time::timeScale = 0;
    Destroy(chacha.Get());
    // Destroys the whole object, not just the transform; its position was needed only in Start.
    Destroy(&spawnPoint->gameObject());
}

}  // namespace hh
