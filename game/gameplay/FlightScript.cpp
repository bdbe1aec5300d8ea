/*
 * Flies one glider from the input axes. FixedUpdate asks FlownByPlayer whether the character found
 * in Start sits on this very glider, and only then runs GetLocomotionInput, which turns the axes
 * into forces, torques, a levelled rotation and a fixed velocity. moveSpeed links flying to
 * contacts: the flying step winds it, and OnCollisionEnter reads it to decide whether a hit sets
 * gliderBroken, after which FixedUpdate only stops the sound.
 */
#include "game/gameplay/FlightScript.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "game/gameplay/CharacterControl.h"

namespace hh {

void FlightScript::Describe(TypeInfo<FlightScript>& t) {
    t.Field("moveSpeed", &FlightScript::moveSpeed)
        .Field("rotSpeed", &FlightScript::rotSpeed)
        .Field("gliderBroken", &FlightScript::gliderBroken)
        .Field("deadZone", &FlightScript::deadZone)
        .Field("objPlayer", &FlightScript::objPlayer)
        .Field("CharCtrlScript", &FlightScript::CharCtrlScript);
}

// Replaces whatever the scene stored in both fields. A null CharCtrlScript is allowed for later:
// FlownByPlayer then returns false.
void FlightScript::Start() {
    objPlayer = SceneObject::FindWithTag("Player");
    CharCtrlScript = objPlayer ? objPlayer->GetComponent<CharacterControl>() : nullptr;
    if (!CharCtrlScript)
        Log("FlightScript: no CharacterControl on the object tagged \"Player\"; nobody flies");
}

bool FlightScript::FlownByPlayer() const {
    return CharCtrlScript && CharCtrlScript->gliding && CharCtrlScript->currGlide.Get() == &gameObject();
}

void FlightScript::FixedUpdate() {
    auto* source = GetComponent<AudioSource>();
    if (FlownByPlayer() && !gliderBroken) {
        GetLocomotionInput();
        // Started only when silent, so the sound is not begun afresh on every physics step.
        if (source && !source->isPlaying()) source->Play();
    } else if (source) {
        source->Stop();
    }
}

void FlightScript::GetLocomotionInput() {
    auto* rigidBody = GetComponent<RigidBody>();
    if (!rigidBody) {
        if (!reportedNoBody_)
            Log("FlightScript: the glider \"" + gameObject().Path() + "\" has no RigidBody; it cannot fly");
        reportedNoBody_ = true;
        return;
    }
    RigidBody& body = *rigidBody;
    Transform& glider = transform();
    auto* source = GetComponent<AudioSource>();
    const float dt = Time::deltaTime;

    // The pull is 200 N whatever the speed; at a speed of 0 it would be 0 × infinity.
    const float pull = moveSpeed != 0 ? 2 * (100 / moveSpeed) * moveSpeed : 0.0f;
    body.AddForce(Vector3(0, -pull, 0));

    const float rawVertical = Input::GetAxisRaw("Vertical");
    if (rawVertical > 0) {
        // Each step closes a fraction of the remaining gap: from 10, with a step of 0.02 s, 10 +
        // 490 × 0.01 = 14.9. With no input only 0.002 of the gap closes per step, so 14.9 becomes
        // about 14.89, still not the exact 10 that OnCollisionEnter lets pass.
        moveSpeed = Lerp(moveSpeed, kTopSpeed, 0.5f * dt);
        if (source) source->pitch = Lerp(source->pitch, 2, 0.5f * dt);
    } else if (rawVertical < 0) {
        moveSpeed = Lerp(moveSpeed, kSlowSpeed, dt);
        if (source) source->pitch = Lerp(source->pitch, 0.5f, 0.5f * dt);
    } else {
        moveSpeed = Lerp(moveSpeed, kGlideSpeed, 0.1f * dt);
    }

    body.AddForce(glider.forward() * moveSpeed);

    const float horizontal = Input::GetAxis("Horizontal");
    const float vertical = Input::GetAxis("Vertical");
    if (std::abs(horizontal) > deadZone) {
        // With rotSpeed 8 and the axis at 1, this is 16 of bank against 8 of turn; full pitch
        // further down gets 2.
        body.AddTorque(glider.forward() * (-rotSpeed * 2 * horizontal));
        body.AddTorque(glider.up() * (rotSpeed * horizontal));
    }
    if (rawVertical > deadZone || vertical < -deadZone)
        body.AddTorque(glider.right() * (rotSpeed / 4 * vertical));

    // Level out: keep the heading, let go of the bank and the pitch.
    const float heading = QuaternionToEuler(LookRotation(glider.forward())).y;
    const Quaternion level = EulerToQuaternion(Vector3(0, heading, 0));
    // A step of 0.02 s goes 4 % of the way to level; the clamp keeps a step longer than 0.5 s from
    // overshooting.
    glider.SetRotation(glm::slerp(glider.rotation(), level, std::clamp(2 * dt, 0.0f, 1.0f)));

    // Set after the levelling, so the velocity follows the corrected nose, whatever moveSpeed has
    // reached.
    body.SetVelocity(glider.forward() * kGlideSpeed);
}

void FlightScript::OnCollisionEnter(const Collision& collision) {
    if (collision.gameObject && collision.gameObject->name == "Player") return;
    if (moveSpeed == kGlideSpeed) return;
    // Only the rider is put off: a glider knocked about on its own leaves the character where he is.
    if (CharCtrlScript && CharCtrlScript->gliding && CharCtrlScript->transform().IsChildOf(transform()))
        CharCtrlScript->GetOfGlider();
    gliderBroken = true;
}

}  // namespace hh
