#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/AnimationController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Types.h"
#include "game/gameplay/WeaponInfo.h"

namespace hh {

template <class T>
class TypeInfo;
class CharacterMover;
class SceneObject;
class Transform;
class Collider;
class DoorController;

// The keyboard-and-mouse third-person controller of the adventure levels: it turns input and two
// short probe rays into state flags (run, crouch, vault, climb, cover, door kick, car, glider, axe
// or rifle, aiming) and hands them to the character's animation controller, whose clips move the
// character. Needs an AnimationController and a CharacterMover on its object, the two weapon
// models in `WeaponList` (axe first, then rifle) and the named mount and holster points.
//
// Every frame it reads the axes "Vertical"/"Horizontal", Shift (run), Control (crouch), "Jump", E
// (interact), H (leave cover), 1 and 2 (axe, rifle) and the right mouse button (aim); it turns the
// character toward the main camera's view and probes ahead from 1 m above its feet: up to 10 m
// for a cover wall to slide to, up to 1 m for what the tag of the thing in front offers (an
// obstacle "wall" to vault, a "jumpUpZone" to climb, a "carDoor", a breakable door's
// "doorFront"/"doorBack" face, a "glider"). Every physics step the flags go to the animation
// controller; its states' events call back GetInCar, GetOutCar, TurnOffCollider and
// TurnOnCollider, and the glider calls GetOfGlider when it crashes.
//
// The crosshair reads `usingRifle`, `rifleAiming`, `_animator` and `currentWeapon`; the spine
// aiming reads `rifleAiming`; the car, the glider and the tree chopping read `driving`,
// `currCar`, `gliding`, `currGlide`, `usingAxe` and `chopTree`. The object's pivot is at the
// character's feet: the ground test casts down from there by half the collider's height.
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

    static constexpr float kProbeHeight = 1;           // metres above the feet
    static constexpr float kCoverProbeMetres = 10;     // how far a cover wall is seen
    static constexpr float kSlideMinMetres = 5;        // a wall nearer than this offers no slide
    static constexpr float kShortProbeMetres = 1;      // how far obstacles, doors, cars are seen
    static constexpr float kGroundSkinMetres = 0.05f;  // below the collider's half height
    static constexpr float kTurnRate = 10;             // of the slerp toward the view, per second
    static constexpr float kDoorKickSeconds = 0.5f;
    static constexpr float kSwapSeconds = 0.5f;
    static constexpr float kSeatSeconds = 4.5f;  // to sit down in a car, and to get out

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Called by the character's animations at their key moments.
    void GetInCar();
    void GetOutCar();
    void TurnOffCollider();
    void TurnOnCollider();
    // Called by the glider when it crashes.
    void GetOfGlider();

    [[nodiscard]] bool isGrounded() const;

private:
    void RunBlend(float vertical, float horizontal);
    void FaceTheView();
    void ProbeAhead();
    void ReactToShortProbe(SceneObject& hit);
    void KickDoor(SceneObject& face, int side);
    void MountGlider(SceneObject& glider);
    void LeaveCar();
    // Cover by E and H, and aiming in cover; true in the frame H leaves it.
    bool CoverAndAim();
    void hideAllweapon();
    void SetRifleLayerWeight(float weight);
    void SetColliderOn(bool on);
    void EnterCover(const Transform& wall);
    // The weapon model of `WeaponList` entry `index`, or null after saying once that it is missing.
    Transform* WeaponModel(std::size_t index);
    // Puts the character on `point` (position and rotation) as its child.
    void SitOn(Transform& point);
    void WarnOnce(const std::string& line);

    Routine OpenDoor(int side);
    Routine SwapAxe();
    Routine SwapRifle();
    Routine GettingInCar(Ref<SceneObject> car);
    Routine GettingOutOfCar(Ref<SceneObject> car);

    std::set<std::string> warned_;
};

}  // namespace hh
