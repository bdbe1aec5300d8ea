/*
 * Aims and fires the player's weapon from the middle of the screen. Start finds the character, and
 * Update then works in a fixed order: face the sprite, cast the aim ray, place sprite and gun tip,
 * and last try a shot. Fire is a chain of early returns in which a round is spent only once a
 * pooled bullet has left. Missing pieces of the scene are logged once each, through a flag per
 * cause, rather than on every frame.
 */
#include "game/gameplay/CrossHair.h"

#include <algorithm>

#include "engine/animation/AnimationController.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "game/gameplay/CharacterControl.h"
#include "game/gameplay/PoolManager.h"

namespace hh {

namespace {

// Mouse button 0, or a finger on a touch screen.
bool PrimaryPointerHeld() {
    if (Input::GetMouseButton(0)) return true;
    // One finger still down is enough; an empty touch list gives false.
    return std::any_of(Input::touches().begin(), Input::touches().end(), [](const Touch& touch) {
        return touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled;
    });
}

}  // namespace

void CrossHair::Describe(TypeInfo<CrossHair>& t) {
    t.Field("Player", &CrossHair::Player)
        .Field("ptrCharacterControl", &CrossHair::ptrCharacterControl)
        .Field("crossHairTexture", &CrossHair::crossHairTexture)
        .Field("crossHair", &CrossHair::crossHair)
        .Field("bullet", &CrossHair::bullet)
        .Field("gunTip", &CrossHair::gunTip)
        .Field("GUICam", &CrossHair::GUICam)
        .Field("cursorZMAx", &CrossHair::cursorZMAx)
        .Field("cursorZMin", &CrossHair::cursorZMin)
        .Field("shootTime", &CrossHair::shootTime);
}

void CrossHair::Start() {
    // Both references are looked up afresh, replacing whatever they held. Without a character
    // Update still places the sprite, but hides it and never calls Fire.
    Player = SceneObject::FindWithTag("Player");
    ptrCharacterControl = Player ? Player->GetComponent<CharacterControl>() : nullptr;
    if (!ptrCharacterControl)
        ReportOnce(
            reportedNoCharacter_,
            "CrossHair: no CharacterControl on the object tagged \"Player\"; there is no weapon to fire");
}

void CrossHair::Update() {
    Transform& sprite = crossHairTexture->transform();
    sprite.LookAt(GUICam->transform());

    Camera* view = Camera::main();
    if (!view) {
        ReportOnce(reportedNoCamera_, "CrossHair: no main camera; the crosshair stays where it is");
        return;
    }
    const Vector2 centre(static_cast<float>(Screen::width() / 2), static_cast<float>(Screen::height() / 2));
    const Ray ray = view->ScreenPointToRay(centre);

    CharacterControl* character = ptrCharacterControl.Get();
    if (auto* renderer = crossHairTexture->GetComponent<MeshRenderer>())
        renderer->SetEnabled(character && character->usingRifle);

    RaycastHit hit;
    // hit is read only when the ray meets something. With a ray from (0, 1, 0) along (0, 0, 1) and
    // no hit, the aim point is (0, 1, 20).
    const Vector3 aim = Physics::Raycast(ray.origin, ray.direction, hit, kAimRangeMetres)
                            ? hit.point
                            : ray.origin + ray.direction * kFreeAimMetres;
    sprite.SetPosition(aim);
    gunTip->transform().LookAt(aim);

    if (character) Fire(*character);
}

void CrossHair::Fire(CharacterControl& character) {
    CharacterControl::WeaponInfo* weapon = character.currentWeapon.get();
    // A shot due exactly now may leave, since only a later shootTime blocks it.
    if (!weapon || weapon->magazine < 1 || !character.rifleAiming || !PrimaryPointerHeld() ||
        shootTime > Time::time)
        return;
    // Set before the checks below, so an attempt that fails also waits a full interval but costs
    // no round. At time 10 with a fireRate of 0.25 the next attempt comes at 10.25 or later.
    shootTime = Time::time + weapon->fireRate;

    PoolManager* pool = PoolManager::current.Get();
    if (!pool) {
        ReportOnce(reportedNoPool_, "CrossHair: no PoolManager in the scene; nothing is fired");
        return;
    }
    Transform* muzzle = weapon->weaponMuzzlePoint.Get();
    if (!muzzle) {
        ReportOnce(reportedNoMuzzle_, "CrossHair: the weapon \"" + weapon->weaponName +
                                          "\" has no weaponMuzzlePoint; nothing is fired");
        return;
    }
    Ref<SceneObject> shot = pool->GetPooledObject();
    if (!shot) return;
    // Placed before it is activated, so code that runs on activation already finds the muzzle's
    // pose.
    shot->transform().SetPositionAndRotation(muzzle->position(), muzzle->rotation());
    shot->SetActive(true);

    weapon->magazine = std::max(0, weapon->magazine - 1);
    // Going from 5 to 4 ends here; going from 1 to 0 asks for the reload. That request is made
    // once per emptied magazine, because the magazine test above stops later calls.
    if (weapon->magazine > 0) return;
    if (AnimationController* animator = CharacterAnimator(character)) {
        animator->SetBool("ReloadPistol", true);
    } else {
        ReportOnce(reportedNoAnimator_, "CrossHair: the player has no AnimationController to reload with");
    }
}

AnimationController* CrossHair::CharacterAnimator(CharacterControl& character) const {
    // Until the controller's own start takes it, the animator is the one on the character's object.
    if (AnimationController* animator = character._animator.Get()) return animator;
    return character.GetComponent<AnimationController>();
}

// The flag is passed by reference and belongs to one cause, so one report does not silence
// another.
void CrossHair::ReportOnce(bool& reported, const std::string& line) {
    if (reported) return;
    reported = true;
    Log(line);
}

}  // namespace hh
