/*
 * Each frame, Update combines keys, stick and run button into one camera-relative velocity and
 * passes it to the CharacterMover in a single Move. Start fills in references that were left
 * empty, and canMove can end the frame after input is read but before anything moves. Fall speed
 * carries over between frames, while walking velocity is rebuilt every time. Crouch and damage
 * calls only change state: crouching picks the speed at the next Update, and health has no effect
 * on movement.
 */
#include "kits/player/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <utility>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterMover.h"
#include "engine/render/Camera.h"
#include "kits/player/MovementGate.h"
#include "kits/player/OnScreenStick.h"
#include "kits/player/RunButton.h"

namespace hh {

namespace {

// Downward speed kept while grounded, so the capsule follows the floor down slopes and steps.
constexpr float kGroundedFallSpeed = 1.0f;

}  // namespace

void PlayerController::Describe(TypeInfo<PlayerController>& t) {
    t.Field("walkSpeed", &PlayerController::walkSpeed)
        .Field("runSpeed", &PlayerController::runSpeed)
        .Field("crouchSpeed", &PlayerController::crouchSpeed)
        .Field("gravity", &PlayerController::gravity)
        .Field("movementLock", &PlayerController::movementLock)
        .Field("isCrouching", &PlayerController::isCrouching)
        .Field("health", &PlayerController::health)
        .Field("cameraTransform", &PlayerController::cameraTransform)
        .Field("stick", &PlayerController::stick)
        .Field("runButton", &PlayerController::runButton)
        .Field("lastDamage", &PlayerController::lastDamage)
        .ReadOnly("canMove", &PlayerController::canMove)
        .ReadOnly("isRunning", &PlayerController::isRunning)
        .Op("SetMovementLock", &PlayerController::SetMovementLock)
        .Op("CrouchInput", &PlayerController::CrouchInput)
        .Op("TakeDamage", &PlayerController::TakeDamage);
}

// Searches the scene on each call and also returns null when no runtime is current, so callers
// must check the result.
PlayerController* PlayerController::Instance() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? runtime->FindObjectOfType<PlayerController>() : nullptr;
}

void PlayerController::CrouchInput(bool crouch) {
    isCrouching = crouch;
    Log(std::string("Coruch Input ") + (crouch ? "True" : "False"));
}

void PlayerController::TakeDamage(DamageInfo damage) {
    // Health 100 and a value of 200 gives 0, not -100. A negative value raises health, with no
    // upper limit.
    health = std::max(0, health - damage.value);
    std::string from = damage.attackName;
    if (from.empty() && damage.sender) from = damage.sender->gameObject().name;
    Log("Player took " + std::to_string(damage.value) + " damage" + (from.empty() ? "" : " from " + from) +
        ", health " + std::to_string(health));
    // Moved last, because the log text above still reads from damage.
    lastDamage = std::move(damage);
}

bool PlayerController::canMove() const {
    if (movementLock) return false;
    const SceneObject& object = gameObject();
    // The cached gates are raw pointers, so they may be used only while the components version is
    // the one they were collected at.
    if (gatesVersion_ != object.componentsVersion()) {
        gatesVersion_ = object.componentsVersion();
        gates_.clear();
        for (const auto& c : object.components())
            if (const auto* gate = dynamic_cast<const MovementGate*>(c.get()))
                gates_.emplace_back(c.get(), gate);
    }
    // A gate marked for destruction may still be in the list, but it no longer holds the player.
    for (const auto& [component, gate] : gates_)
        if (!component->destroyPending() && !gate->AllowsMovement()) return false;
    return true;
}

void PlayerController::Start() {
    Runtime& runtime = gameObject().runtime();
    if (!stick) stick = runtime.FindObjectOfType<OnScreenStick>(true);
    if (!runButton) runButton = runtime.FindObjectOfType<RunButton>(true);
}

float PlayerController::CameraYawDegrees() const {
    const Transform* view = cameraTransform.Get();
    if (!view) {
        const Camera* main = Camera::main();
        view = main ? &main->transform() : &transform();
    }
    // From the forward direction rather than the euler angles, which flip yaw by 180 degrees when
    // the view pitches past straight down.
    Vector3 f = view->forward();
    // Looking almost straight up or down leaves no usable horizontal direction. The view's up
    // vector then lies flat: it points ahead when looking down and behind when looking up, hence
    // the sign.
    if (f.x * f.x + f.z * f.z < 1e-8f) f = view->up() * (f.y > 0 ? -1.0f : 1.0f);
    return glm::degrees(std::atan2(f.x, f.z));
}

void PlayerController::Update() {
    // Looked up again once the old mover is marked for destruction, so a replacement is picked up.
    if (!mover_ || mover_->destroyPending()) mover_ = GetComponent<CharacterMover>();
    if (!mover_) return;

    // 1. Input: keys and the on-screen stick, in the player's axes.
    input_ = Vector2(Input::GetAxis("Horizontal"), Input::GetAxis("Vertical"));
    if (const OnScreenStick* s = stick.Get(); s && s->isActiveAndEnabled()) input_ += s->value();
    // Two keys give (1, 1), which becomes about (0.71, 0.71), so diagonals are no faster. Shorter
    // input keeps its length, so a half-pushed stick walks slower.
    if (const float length = glm::length(input_); length > 1) input_ /= length;
    const RunButton* run = runButton.Get();
    running_ = Input::GetButton("Fire3") || (run && run->isActiveAndEnabled() && run->isHeld());

    if (!canMove()) {
        input_ = Vector2(0);
        // Without this, a player released in mid-air would resume at the speed he had before being
        // held.
        fallSpeed_ = 0;
        return;
    }

    // 2. Walking, turned by the camera's yaw.
    const float yaw = glm::radians(CameraYawDegrees());
    // At yaw 0 forward is +z and right is +x; at yaw 90 forward is +x and right is -z.
    const Vector3 forward(std::sin(yaw), 0, std::cos(yaw));
    const Vector3 right(std::cos(yaw), 0, -std::sin(yaw));
    // Crouching wins over running, although isRunning still reports the button.
    const float speed = isCrouching ? crouchSpeed : running_ ? runSpeed : walkSpeed;
    Vector3 velocity = (right * input_.x + forward * input_.y) * speed;

    // 3. Falling.
    fallSpeed_ = mover_->isGrounded() ? kGroundedFallSpeed : fallSpeed_ + gravity * Time::deltaTime;
    // Leaving the ground starts from the grounded speed: with gravity 9.81 and a 0.02 second
    // frame, 1 grows to about 1.2 downward.
    velocity.y = -fallSpeed_;

    mover_->Move(velocity * Time::deltaTime);
}

}  // namespace hh
