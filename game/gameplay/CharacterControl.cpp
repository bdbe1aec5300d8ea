/*
 * Runs the player character as a set of flags. Update polls the input and the probe rays and
 * writes the flags; FixedUpdate copies them into the animation controller. The door kick, the
 * weapon swaps and getting in or out of a car are routines that change some state, wait, then
 * change the rest, so Update goes on running in between and sees the halfway state. `canRotate`
 * and the CharacterMover's enabled state are shared by the car, the glider and the animation
 * callbacks. One press of E is tested by several steps of Update in turn, so their order matters.
 */
#include "game/gameplay/CharacterControl.h"

#include <algorithm>
#include <string_view>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/gameplay/CarControl.h"
#include "game/gameplay/DoorController.h"
#include "game/gameplay/FlightScript.h"

namespace hh {

// Being a static member, this can reach the private fields. The strings are written out apart from
// the members they name, so renaming a member leaves its registered name as it was.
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
        .Op("GetInCar", &CharacterControl::GetInCar)
        .Op("GetOutCar", &CharacterControl::GetOutCar)
        .Op("TurnOffCollider", &CharacterControl::TurnOffCollider)
        .Op("TurnOnCollider", &CharacterControl::TurnOnCollider)
        .Op("GetOfGlider", &CharacterControl::GetOfGlider)
        .Static("SlideToCoverState", &CharacterControl::SlideToCoverState)
        .OnReset(&CharacterControl::ResetStatics);
}

// Recomputes the hash from the same text as the in-class initializer; the two must stay equal, odd
// spelling included, or OnTriggerEnter would stop recognising the slide state after a reset.
void CharacterControl::ResetStatics() {
    SlideToCoverState = AnimationController::StringToHash("Base Layer.SprintSlideToCower");
}

namespace {

// Compared with an object's name by the cover code. ReactToShortProbe tests a tag of the same
// spelling, which is a separate property: an object can have one without the other.
constexpr const char* kWallName = "wall";

// Takes the position and rotation of `point` and becomes its child.
void MountOn(Transform& model, Transform& point) {
    model.SetPositionAndRotation(point.position(), point.rotation());
    model.SetParent(&point, true);
}

Transform* ChildNamed(SceneObject& object, std::string_view name) {
    return object.transform().Find(name);
}

}  // namespace

// Resolves components and mount points once. Whatever is missing is logged and left null, and the
// code that uses it tests for null first, so an incomplete scene loses single features instead of
// stopping the controller.
void CharacterControl::Start() {
    // Half the collider's height, used by isGrounded: a collider 1.8 m tall gives 0.9. Without a
    // collider the field keeps the value it had.
    if (auto* collider = GetComponent<Collider>()) _distToGround = collider->bounds().extents.y;
    _animator = GetComponent<AnimationController>();
    _charCtrl = GetComponent<CharacterMover>();
    if (!_animator) WarnOnce("CharacterControl: no AnimationController on \"" + gameObject().Path() + "\"");
    if (!_charCtrl) WarnOnce("CharacterControl: no CharacterMover on \"" + gameObject().Path() + "\"");

    auto point = [this](const char* name) -> Transform* {
        SceneObject* found = SceneObject::Find(name);
        if (!found) WarnOnce(std::string("CharacterControl: no scene object \"") + name + "\"");
        return found ? &found->transform() : nullptr;
    };
    axeHandPosistion = point("axeMountPoint");
    shotgunHandPosition = point("shotgunMountPoint");
    axeHolster = point("axeHolster");
    shotgunHolster = point("shotgunHolster");

    // Both weapons begin in their holsters. WeaponModel is called before the holster is tested, so
    // a missing model is reported even when the holster is missing too.
    if (Transform* rifle = WeaponModel(1); rifle && shotgunHolster) MountOn(*rifle, *shotgunHolster);
    if (Transform* axe = WeaponModel(0); axe && axeHolster) MountOn(*axe, *axeHolster);
}

void CharacterControl::Update() {
    const float vertical = Input::GetAxis("Vertical");
    const float horizontal = Input::GetAxis("Horizontal");
    // The raw axes have to be stored before RunBlend, which adds the run blend on top of them.
    _speed = vertical;
    _strafe = horizontal;
    _run = Input::GetKey(KeyCode::LeftShift);
    _crouch = Input::GetKey(KeyCode::LeftControl);
    _jump = Input::GetButton("Jump");

    RunBlend(vertical, horizontal);
    FaceTheView();

    // Vertical aim; held level while the rifle is raised.
    rotY = rifleAiming
               ? 0.0f
               : std::clamp(rotY + Input::GetAxis("Mouse Y") * Time::deltaTime * AimYSpeed, -1.0f, 1.0f);

    if (isGrounded() && _charCtrl) {
        moveDirection.y -= gravity * Time::deltaTime;
        _charCtrl->Move(moveDirection * Time::deltaTime);
    }

    // ProbeAhead must come before LeaveCar. While `driving` is still true it ignores E at a car
    // door; in the opposite order the press that leaves the car would at once ask to get in again.
    ProbeAhead();
    LeaveCar();
    // Outside cover this clears `rifleAiming` every frame, and the block at the end of Update
    // raises it again while the button is held. The aim height above therefore works with the
    // previous frame's value.
    const bool leftCover = CoverAndAim();

    if (Input::GetKeyDown(KeyCode::Alpha1) && !usingAxe) StartRoutine(SwapAxe());
    if (Input::GetKeyDown(KeyCode::Alpha2) && !usingRifle) StartRoutine(SwapRifle());

    // Aiming in the open lasts exactly while the button is held. Leaving cover with H drops the
    // aim for that frame even with the button still down; holding it aims again from the next.
    if (!leftCover && usingRifle && !atWall && canRotate && !_run) {
        if (Input::GetMouseButton(1)) rifleAiming = true;
        if (Input::GetMouseButtonUp(1)) rifleAiming = false;
    }
}

// Widens each axis from -1..1 to -2..2 with a blend that rises or falls by 1 per second. With
// "Vertical" at 1 and the run key held for half a second, `t` is 0.5 and `_speed` 1.5; after a
// full second they are 1 and 2. Each blend grows only while the other axis is zero, so on a
// diagonal both fall back to 0.
void CharacterControl::RunBlend(float vertical, float horizontal) {
    const float dt = Time::deltaTime;
    t = std::clamp(t + (_run && horizontal == 0 ? dt : -dt), 0.0f, 1.0f);
    _speed += vertical >= 0 ? t : -t;
    x = std::clamp(x + (_run && vertical == 0 ? dt : -dt), 0.0f, 1.0f);
    _strafe += _strafe >= 0 ? x : -x;

    // Just let go of the run: the stop animation plays while the blend falls back.
    _stop = _speed > 1.5f && !_run && horizontal == 0;
    // The mirror of `_stop` for running backward. From a full run with the axis still held, the
    // speed goes from -2 toward -1 as `t` falls, so the flag lasts about half a second, until -1.5
    // is reached.
    _stopBack = _speed < -1.5f && !_run && horizontal == 0;
}

// Skipped in cover, where CoverAndAim sets the rotation from the wall, and while `canRotate` is
// off for a door kick, a car or the glider.
void CharacterControl::FaceTheView() {
    const Camera* view = Camera::main();
    if (!view || atWall || !canRotate) return;
    const Quaternion target = LookRotation(view->transform().forward() * 10.0f);
    Transform& body = transform();
    // Covers a share of the remaining angle each frame: 0.2 of it for a 0.02 s frame. The clamp
    // keeps frames longer than 0.1 s from turning past the target.
    const Quaternion turned =
        glm::slerp(body.rotation(), target, std::clamp(kTurnRate * Time::deltaTime, 0.0f, 1.0f));
    // Only the yaw is kept, so looking up or down with the camera does not tilt the body.
    body.SetEulerAngles(Vector3(0, QuaternionToEuler(turned).y, 0));
}

void CharacterControl::ProbeAhead() {
    const Transform& body = transform();
    const Vector3 origin = body.position() + Vector3(0, kProbeHeight, 0);
    const Vector3 ahead = body.forward();

    RaycastHit coverHit;
    if (Physics::Raycast(origin, ahead, coverHit, kCoverProbeMetres)) {
        SceneObject* wall = coverHit.gameObject();
        // The distance is measured to the wall object's own position, not to the point the ray
        // hit, so a long wall can be close at hand and still count as farther than 5 m. Key-down
        // makes the offer true only in the frame E is pressed.
        _canSlideToCover = wall && wall->name == kWallName &&
                           glm::distance(wall->transform().position(), body.position()) > kSlideMinMetres &&
                           Input::GetKeyDown(KeyCode::E);
        // The animation reads its parameters in physics steps, and a frame may have none: a
        // slide offered for this one frame must still reach it.
        if (_canSlideToCover && _animator) _animator->SetBool("SlideToCover", true);
    }

    RaycastHit nearHit;
    if (!Physics::Raycast(origin, ahead, nearHit, kShortProbeMetres)) return;
    if (SceneObject* hit = nearHit.gameObject()) ReactToShortProbe(*hit);
}

// Handles whatever the 1 m ray hit. It is not called when the ray hits nothing, so the vault and
// climb flags and `currGlide` then keep their last values; TurnOnCollider clears the first two.
void CharacterControl::ReactToShortProbe(SceneObject& hit) {
    const bool interact = Input::GetKeyDown(KeyCode::E);
    if (hit.CompareTag("wall")) _jumpOverObstcle = Input::GetButton("Jump");
    if (hit.CompareTag("jumpUpZone")) _jumpUpHigh = Input::GetButton("Jump");
    if (hit.CompareTag("carDoor")) {
        // Remembered on sight, before any key press. The tagged object itself must carry the
        // CarControl and have the "sitPoint", "seat" and "carCamPoint" children, because the car
        // code looks them up from here.
        currCar = &hit;
        // While driving, E belongs to LeaveCar. Here it only raises a flag for the animation; the
        // character is seated later, when GetInCar is called.
        if (!driving && interact) {
            auto* car = hit.GetComponent<CarControl>();
            if (car && car->lowDoors)
                _getInLowCar = true;
            else
                _getInCar = true;
        }
    }
    if (hit.CompareTag("doorFront")) KickDoor(hit, 1);
    if (hit.CompareTag("doorBack")) KickDoor(hit, 2);
    if (hit.CompareTag("glider")) {
        currGlide = &hit;
        auto* flight = hit.GetComponent<FlightScript>();
        if (interact && flight && !flight->gliderBroken) MountGlider(hit);
    } else {
        currGlide = nullptr;
    }
}

// The tagged face sits two levels below the door: face, its parent, then the door object holding
// the DoorController. `currDoor` is updated by looking alone; the kick also needs E and a door
// that is still closed.
void CharacterControl::KickDoor(SceneObject& face, int side) {
    Transform* frame = face.transform().parent();
    Transform* door = frame ? frame->parent() : nullptr;
    if (!door) {
        WarnOnce("CharacterControl: the door face \"" + face.Path() + "\" has no door two levels above it");
        return;
    }
    currDoor = &door->gameObject();
    if (!Input::GetKeyDown(KeyCode::E)) return;
    auto* controller = currDoor->GetComponent<DoorController>();
    if (!controller) {
        WarnOnce("CharacterControl: the door \"" + currDoor->Path() + "\" has no DoorController");
        return;
    }
    if (!controller->closedDoor) return;
    _kickDoor = true;
    doorSide = side;
    // OpenDoor clears `closedDoor`, so once a door has been kicked a further E on it stops at the
    // test above.
    StartRoutine(OpenDoor(side));
}

// The seat is looked up first, so a glider without one leaves the character's state untouched.
// TurnOffCollider also ends cover and stops turning toward the view; GetOfGlider gives movement
// and turning back.
void CharacterControl::MountGlider(SceneObject& glider) {
    Transform* sitPoint = ChildNamed(glider, "sitPoint");
    if (!sitPoint) {
        WarnOnce("CharacterControl: the glider \"" + glider.Path() + "\" has no \"sitPoint\"");
        return;
    }
    TurnOffCollider();
    SitOn(*sitPoint);
    _glider = gliding = true;
}

// Ends driving at once on E, while GetOutCar plays the timed exit with the door. Clearing both
// get-in flags lets the next FixedUpdate pass false to the animation controller.
void CharacterControl::LeaveCar() {
    if (!driving || !Input::GetKeyDown(KeyCode::E)) return;
    // Without a car or its "sitPoint" the character is not moved, but is still detached and stops
    // driving.
    if (Transform* sitPoint = currCar ? ChildNamed(*currCar, "sitPoint") : nullptr)
        transform().SetPositionAndRotation(sitPoint->position(), sitPoint->rotation());
    transform().SetParent(nullptr, true);
    driving = false;
    _getInCar = _getInLowCar = false;
}

// E enters cover only while `currentWall` is set, that is, inside a wall's trigger. H is tested
// after E, so pressing both in one frame ends outside cover.
bool CharacterControl::CoverAndAim() {
    if (Input::GetKeyDown(KeyCode::E) && currentWall) EnterCover(currentWall->transform());
    bool leftCover = false;
    if (atWall) {
        // Repeated every frame in cover, so the character stays aligned even if the wall turns.
        if (currentWall) transform().SetRotation(currentWall->transform().rotation());
        if (Input::GetKeyDown(KeyCode::H)) {
            atWall = false;
            leftCover = true;
        } else {
            if (usingRifle) {
                if (Input::GetMouseButtonDown(1)) rifleAiming = true;
                if (Input::GetMouseButtonUp(1)) rifleAiming = false;
            }
            // Returns before the reset below, which lets an aim raised in cover last from frame to
            // frame until the button is released.
            return false;
        }
    }
    rifleAiming = false;
    return leftCover;
}

void CharacterControl::EnterCover(const Transform& wall) {
    transform().SetRotation(wall.rotation());
    atWall = true;
    currentWallAngleY = wall.eulerAngles().y;
}

// Sends the whole flag set each physics step, so a value set directly elsewhere, such as
// "SlideToCover" in ProbeAhead, is overwritten here by its field. The parameter names are plain
// strings, so correcting a spelling here alone would break the link to the controller.
void CharacterControl::FixedUpdate() {
    if (!_animator) return;
    AnimationController& a = *_animator;
    a.SetFloat("Speed", _speed);
    a.SetFloat("Strafe", _strafe);
    a.SetBool("Stop", _stop);
    a.SetBool("Jump", _jump);
    a.SetBool("KickDoor", _kickDoor);
    a.SetBool("JumpOverObstcle", _jumpOverObstcle);
    a.SetBool("JumpUpHigh", _jumpUpHigh);
    a.SetFloat("AimHeight", rotY);
    a.SetBool("StopBack", _stopBack);
    a.SetBool("Aiming", rifleAiming);
    a.SetBool("Run", _run);
    a.SetBool("ChoppingTree", chopTree);
    a.SetBool("GetInCar", _getInCar);
    a.SetBool("GetInLowCar", _getInLowCar);
    a.SetBool("Crouch", _crouch);
    a.SetBool("UsingRifle", usingRifle);
    a.SetBool("AtThewall", atWall);
    a.SetBool("SlideToCover", _canSlideToCover);
    a.SetBool("Glider", _glider);
    a.SetBool("Grounded", isGrounded());
}

// The ray is slightly longer than the collider's half height, so small gaps still count as ground:
// a half height of 0.9 m gives a ray of 0.95 m.
bool CharacterControl::isGrounded() const {
    RaycastHit hit;
    return Physics::Raycast(transform().position(), Vector3(0, -1, 0), hit,
                            _distToGround + kGroundSkinMetres);
}

void CharacterControl::OnTriggerEnter(Collider& other) {
    SceneObject& wall = other.gameObject();
    if (wall.name != kWallName) return;
    // Stored even when no slide is playing, because CoverAndAim needs it to enter cover on a later
    // E.
    currentWall = &wall;
    if (!_animator) return;
    // The next state is tested as well, so a character that reaches the wall while still blending
    // into the slide also goes into cover.
    if (_animator->GetCurrentStateNameHash(0) == SlideToCoverState ||
        _animator->GetNextStateNameHash(0) == SlideToCoverState)
        EnterCover(wall.transform());
}

void CharacterControl::OnTriggerExit(Collider& other) {
    if (other.gameObject().name != kWallName) return;
    atWall = false;
    currentWall = nullptr;
}

// `_kickDoor` stays true for the half second so that physics steps in that time can hand it to the
// animation, and turning is locked for as long. Side 1 breaks the door forward, any other value
// backward.
Routine CharacterControl::OpenDoor(int side) {
    canRotate = false;
    if (auto* door = currDoor ? currDoor->GetComponent<DoorController>() : nullptr) {
        if (side == 1)
            door->breakDoorForward = true;
        else
            door->breakDoorBackward = true;
        door->closedDoor = false;
        door->DoorSound();
    }
    co_await Seconds(kDoorKickSeconds);
    _kickDoor = false;
    canRotate = true;
}

// The rifle goes to its holster immediately, but the axe reaches the hand only after the wait.
// `usingAxe` is set before the wait, so pressing 1 again during the swap does nothing.
Routine CharacterControl::SwapAxe() {
    Transform* axe = WeaponModel(0);
    Transform* rifle = WeaponModel(1);
    if (rifle && shotgunHolster) MountOn(*rifle, *shotgunHolster);
    if (_animator) _animator->SetBool("SwapAxe", true);
    usingAxe = true;
    usingRifle = false;
    if (!WeaponList.empty()) currentWeapon = WeaponList[0];
    co_await Seconds(kSwapSeconds);
    if (axe && axeHandPosistion) MountOn(*axe, *axeHandPosistion);
    if (_animator) _animator->SetBool("SwapAxe", false);
}

// Unlike SwapAxe, the two flags change only after the wait. Aiming requires `usingRifle`, so it
// cannot start before the rifle is in the hand.
Routine CharacterControl::SwapRifle() {
    Transform* axe = WeaponModel(0);
    Transform* rifle = WeaponModel(1);
    if (axe && axeHolster) MountOn(*axe, *axeHolster);
    if (_animator) _animator->SetBool("SwapShotGun", true);
    if (WeaponList.size() > 1) currentWeapon = WeaponList[1];
    co_await Seconds(kSwapSeconds);
    usingAxe = false;
    usingRifle = true;
    if (rifle && shotgunHandPosition) MountOn(*rifle, *shotgunHandPosition);
    if (_animator) _animator->SetBool("SwapShotGun", false);
}

void CharacterControl::hideAllweapon() {
    usingRifle = usingAxe = false;
    if (Transform* axe = WeaponModel(0); axe && axeHolster) MountOn(*axe, *axeHolster);
    if (Transform* rifle = WeaponModel(1); rifle && shotgunHolster) MountOn(*rifle, *shotgunHolster);
}

void CharacterControl::GetInCar() {
    if (!currCar) {
        WarnOnce("CharacterControl: GetInCar with no car in front");
        return;
    }
    StartRoutine(GettingInCar(currCar));
}

// The car is taken by value, so the routine keeps its own reference while the probe may point
// `currCar` at another door during the wait. The character sits at "sitPoint" with the door open
// for 4.5 s, then moves to "seat" as `driving` turns on.
Routine CharacterControl::GettingInCar(Ref<SceneObject> car) {
    hideAllweapon();
    SetColliderOn(false);
    canRotate = false;
    Transform* sitPoint = ChildNamed(*car, "sitPoint");
    Transform* camPoint = ChildNamed(*car, "carCamPoint");
    carCamPoint = camPoint ? &camPoint->gameObject() : nullptr;
    auto* control = car->GetComponent<CarControl>();
    if (control) control->openDoor = true;
    if (sitPoint) SitOn(*sitPoint);
    co_await Seconds(kSeatSeconds);
    driving = true;
    if (control) control->openDoor = false;
    if (Transform* seat = ChildNamed(*car, "seat")) SitOn(*seat);
}

void CharacterControl::GetOutCar() {
    if (!currCar) {
        WarnOnce("CharacterControl: GetOutCar with no car");
        return;
    }
    StartRoutine(GettingOutOfCar(currCar));
}

// Reverses GettingInCar: engine stop and open door first, then the wait, then movement, turning
// and the end of `driving`.
Routine CharacterControl::GettingOutOfCar(Ref<SceneObject> car) {
    auto* control = car->GetComponent<CarControl>();
    if (control) control->engineStopped = true;
    if (Transform* seat = ChildNamed(*car, "seat")) SitOn(*seat);
    Ref<Transform> sitPoint = ChildNamed(*car, "sitPoint");
    carCamPoint = nullptr;
    if (control) control->openDoor = true;
    co_await Seconds(kSeatSeconds);
    SetColliderOn(true);
    canRotate = true;
    driving = false;
    // The car and `sitPoint` are tested again after the wait, since either may have gone in those
    // seconds.
    if (auto* stillThere = car ? car->GetComponent<CarControl>() : nullptr) stillThere->openDoor = false;
    if (sitPoint) transform().SetPositionAndRotation(sitPoint->position(), sitPoint->rotation());
    if (usingRifle) SetRifleLayerWeight(1);
    transform().SetParent(nullptr, true);
}

// Forgetting `currentWall` along with `atWall` means E cannot start cover again until another wall
// trigger is entered.
void CharacterControl::TurnOffCollider() {
    SetColliderOn(false);
    atWall = false;
    currentWall = nullptr;
    canRotate = false;
    if (usingRifle) SetRifleLayerWeight(0);
}

// Besides undoing the lock, this ends the vault and climb requests, which would otherwise stay set
// after the obstacle has left the short ray.
void CharacterControl::TurnOnCollider() {
    SetColliderOn(true);
    _jumpOverObstcle = _jumpUpHigh = false;
    canRotate = true;
    chopTree = false;
    if (usingRifle) SetRifleLayerWeight(1);
}

// Detaches the character before movement is enabled again, so it no longer follows the glider when
// it can move by itself.
void CharacterControl::GetOfGlider() {
    _glider = gliding = false;
    currGlide = nullptr;
    transform().SetParent(nullptr, true);
    SetColliderOn(true);
    canRotate = true;
    if (usingRifle) SetRifleLayerWeight(1);
}

void CharacterControl::SetColliderOn(bool on) {
    if (_charCtrl) _charCtrl->SetEnabled(on);
}

// Layer 1 exists only when there are at least two layers, hence the count test. Callers pass 0 or
// 1 to switch the layer off or on.
void CharacterControl::SetRifleLayerWeight(float weight) {
    if (_animator && _animator->layerCount() > 1) _animator->SetLayerWeight(1, weight);
}

void CharacterControl::SitOn(Transform& point) {
    Transform& body = transform();
    body.SetParent(&point, true);
    body.SetPositionAndRotation(point.position(), point.rotation());
}

// Three things can be missing: the entry, the object it points to, or that object's transform. All
// give the same message and null, which callers must test.
Transform* CharacterControl::WeaponModel(std::size_t index) {
    if (index < WeaponList.size() && WeaponList[index] && WeaponList[index]->weaponTransform)
        return WeaponList[index]->weaponTransform.Get();
    WarnOnce("CharacterControl: WeaponList of \"" + gameObject().Path() + "\" has no weapon model at " +
             std::to_string(index) + " (0 the axe, 1 the rifle)");
    return nullptr;
}

// insert reports true only for a line not yet in the set, so a fault met every frame is logged
// once per component. Texts with an object's path count separately for each object.
void CharacterControl::WarnOnce(const std::string& line) {
    if (warned_.insert(line).second) Log(line);
}

}  // namespace hh
