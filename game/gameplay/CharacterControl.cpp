#include "game/gameplay/CharacterControl.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CharacterMover.h"

namespace hh {

void CharacterControl::Describe(TypeInfo<CharacterControl>& t) {
    t.Field("_animator", &CharacterControl::_animator)
        .Field("_charCtrl", &CharacterControl::_charCtrl)
        .Field("_canSlideToCover", &CharacterControl::_canSlideToCover)
        .Field("_crouch", &CharacterControl::_crouch)
        .Field("_run", &CharacterControl::_run)
        .Field("_kickDoor", &CharacterControl::_kickDoor)
        .Field("_jump", &CharacterControl::_jump)
        .Field("_jumpOverObstcle", &CharacterControl::_jumpOverObstcle)
        .Field("_jumpUpHigh", &CharacterControl::_jumpUpHigh)
        .Field("_stop", &CharacterControl::_stop)
        .Field("_stopBack", &CharacterControl::_stopBack)
        .Field("_coverRolling", &CharacterControl::_coverRolling)
        .Field("_getInCar", &CharacterControl::_getInCar)
        .Field("_getInLowCar", &CharacterControl::_getInLowCar)
        .Field("_glider", &CharacterControl::_glider)
        .Field("canRotate", &CharacterControl::canRotate)
        .Field("doorSide", &CharacterControl::doorSide)
        .Field("chopTree", &CharacterControl::chopTree)
        .Field("driving", &CharacterControl::driving)
        .Field("gliding", &CharacterControl::gliding)
        .Field("usingRifle", &CharacterControl::usingRifle)
        .Field("usingAxe", &CharacterControl::usingAxe)
        .Field("atWall", &CharacterControl::atWall)
        .Field("rifleAiming", &CharacterControl::rifleAiming)
        .Field("atTheLeftCorner", &CharacterControl::atTheLeftCorner)
        .Field("atTheRightCorner", &CharacterControl::atTheRightCorner)
        .Field("moveDirection", &CharacterControl::moveDirection)
        .Field("_speed", &CharacterControl::_speed)
        .Field("currentWallAngleY", &CharacterControl::currentWallAngleY)
        .Field("gravity", &CharacterControl::gravity)
        .Field("rotY", &CharacterControl::rotY)
        .Field("AimYSpeed", &CharacterControl::AimYSpeed)
        .Field("t", &CharacterControl::t)
        .Field("x", &CharacterControl::x)
        .Field("_strafe", &CharacterControl::_strafe)
        .Field("_distToGround", &CharacterControl::_distToGround)
        .Field("currDoor", &CharacterControl::currDoor)
        .Field("currCar", &CharacterControl::currCar)
        .Field("currGlide", &CharacterControl::currGlide)
        .Field("carCamPoint", &CharacterControl::carCamPoint)
        .Field("currentWall", &CharacterControl::currentWall)
        .Field("axeHandPosistion", &CharacterControl::axeHandPosistion)
        .Field("shotgunHandPosition", &CharacterControl::shotgunHandPosition)
        .Field("axeHolster", &CharacterControl::axeHolster)
        .Field("shotgunHolster", &CharacterControl::shotgunHolster)
        .Field("currentWeapon", &CharacterControl::currentWeapon)
        .Field("WeaponList", &CharacterControl::WeaponList)
        .Static("SlideToCoverState", &CharacterControl::SlideToCoverState)
        .OnReset(&CharacterControl::ResetStatics);
}

void CharacterControl::ResetStatics() {
    SlideToCoverState = AnimationController::StringToHash("Base Layer.SprintSlideToCower");
}

}  // namespace hh
