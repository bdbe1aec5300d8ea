#pragma once

#include <memory>
#include <vector>

#include "engine/animation/AnimationController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "game/gameplay/WeaponInfo.h"

namespace hh {

template <class T>
class TypeInfo;
class CharacterMover;
class SceneObject;
class Transform;

// The keyboard-and-mouse third-person controller of the adventure levels: it turns input and two
// short probe rays into state flags (run, crouch, vault, climb, cover, door kick, car, glider, axe
// or rifle, aiming) and hands them to the character's animation controller, whose clips move the
// character. Needs an AnimationController and a CharacterMover on its object, the two weapon
// models in `WeaponList` (axe first, then rifle) and the named mount and holster points.
//
// For now this is its state only, so that the parts that read it can be built against it: the
// crosshair reads `usingRifle`, `rifleAiming`, `_animator` and `currentWeapon`; the spine aiming
// reads `rifleAiming`; the breakable doors are driven through `currDoor`. The input handling, the
// probes and the animation hand-over come with the adventure controls and will fill in the hooks
// without changing these fields.
class CharacterControl : public Component {
public:
    using WeaponInfo = hh::WeaponInfo;

    static void Describe(TypeInfo<CharacterControl>& t);

    Ref<AnimationController> _animator;

private:
    Ref<CharacterMover> _charCtrl;
    bool _canSlideToCover = false;
    bool _crouch = false;

public:
    bool _run = false;

private:
    bool _kickDoor = false;
    bool _jump = false;
    bool _jumpOverObstcle = false;
    bool _jumpUpHigh = false;
    bool _stop = false;
    bool _stopBack = false;
    bool _coverRolling = false;
    bool _getInCar = false;
    bool _getInLowCar = false;
    bool _glider = false;
    bool canRotate = true;  // the character may turn toward the view
    int doorSide = 1;       // side of the last kicked door: 1 front, 2 back

public:
    bool chopTree = false;  // set by the tree chopping, cleared when the collider comes back on
    bool driving = false;
    bool gliding = false;
    bool usingRifle = false;
    bool usingAxe = false;
    bool atWall = false;       // standing in cover against a wall
    bool rifleAiming = false;  // the rifle is raised
    bool atTheLeftCorner = false;
    bool atTheRightCorner = false;

private:
    Vector3 moveDirection{0};  // only its vertical part changes (gravity)

public:
    float _speed = 0;             // forward speed parameter, -2..2
    float currentWallAngleY = 0;  // degrees, yaw of the cover wall
    float gravity = 3;            // metres per second squared, downward

private:
    float rotY = 0;  // vertical aim, -1..1
    float AimYSpeed = 4;
    float t = 0;        // run blend of the forward axis, 0..1
    float x = 0;        // run blend of the sideways axis, 0..1
    float _strafe = 0;  // sideways speed parameter, -2..2
    float _distToGround = 0;

public:
    Ref<SceneObject> currDoor;  // the breakable door last looked at
    Ref<SceneObject> currCar;
    Ref<SceneObject> currGlide;
    Ref<SceneObject> carCamPoint;
    Ref<SceneObject> currentWall;  // the cover wall whose trigger the character stands in

private:
    Ref<Transform> axeHandPosistion;
    Ref<Transform> shotgunHandPosition;
    Ref<Transform> axeHolster;
    Ref<Transform> shotgunHolster;

public:
    // The weapon in hand, shared with its entry in `WeaponList`; empty while neither is drawn.
    std::shared_ptr<WeaponInfo> currentWeapon;
    std::vector<std::shared_ptr<WeaponInfo>> WeaponList;  // [0] the axe, [1] the rifle

    static inline int SlideToCoverState = AnimationController::StringToHash("Base Layer.SprintSlideToCower");

    static void ResetStatics();
};

}  // namespace hh
