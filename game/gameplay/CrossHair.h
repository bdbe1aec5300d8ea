#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Rect.h"

namespace hh {

template <class T>
class TypeInfo;
class AnimationController;
class Camera;
class CharacterControl;

// The weapon crosshair of the adventure levels. Every frame it puts the crosshair sprite on
// whatever the centre of the screen points at (the first collider within 100 m of the main
// camera's centre ray, else 20 m along it), turns it toward `GUICam` and the gun tip toward the
// aim point, and shows the sprite while the rifle is in hand. While the rifle is raised and the
// primary pointer is held it fires a pooled bullet (PoolManager::current) from the weapon's muzzle
// every `fireRate` seconds, one round of the magazine each, and asks the character's animation for
// "ReloadPistol" when the last round is gone.
//
// Reads the CharacterControl on the object tagged "Player" (found when it starts): `usingRifle`,
// `rifleAiming`, `currentWeapon` and its animation controller. Keep the bullets on the "Ignore
// Raycast" layer, or the aim ray lands on the shots in flight.
class CrossHair : public Component {
public:
    static void Describe(TypeInfo<CrossHair>& t);

    static constexpr float kAimRangeMetres = 100;
    static constexpr float kFreeAimMetres = 20;  // where the crosshair floats when the ray meets nothing

    Ref<SceneObject> Player;

private:
    Ref<CharacterControl> ptrCharacterControl;

public:
    Ref<SceneObject> crossHairTexture;  // the sprite, with a MeshRenderer
    bool crossHair = true;
    Ref<SceneObject> bullet;
    Ref<SceneObject> gunTip;

private:
    Rect crossHairPosition;

public:
    Ref<Camera> GUICam;  // the camera the sprite faces
    float cursorZMAx = 0;
    float cursorZMin = 0;

private:
    float shootTime = 0;  // game time from which the next shot may leave

public:
    void Start() override;
    void Update() override;

    [[nodiscard]] float nextShotTime() const { return shootTime; }

private:
    void Fire(CharacterControl& character);
    AnimationController* CharacterAnimator(CharacterControl& character) const;
    void ReportOnce(bool& reported, const std::string& line);

    bool reportedNoCharacter_ = false;
    bool reportedNoCamera_ = false;
    bool reportedNoPool_ = false;
    bool reportedNoMuzzle_ = false;
    bool reportedNoAnimator_ = false;
};

}  // namespace hh
