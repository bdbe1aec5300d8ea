/*
 * Each frame this checks whether the player is driving this very car and, if so, turns the input
 * axes into front wheel torque and steering, exhaust rate, drag and engine pitch. The engine sound
 * is run by two routines sharing one AudioSource: Drive begins the start routine when the source
 * is silent, and a raised `engineStopped` begins the stop routine, which cancels the start first.
 * Start must come before all this, as it looks up the player and leaves the car braked.
 */
#include "game/gameplay/CarControl.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/animation/AnimationController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleEmitter.h"
#include "game/gameplay/CharacterControl.h"

namespace hh {

void CarControl::Describe(TypeInfo<CarControl>& t) {
    t.Field("_animator", &CarControl::_animator)
        .Field("FrontLeftWheel", &CarControl::FrontLeftWheel)
        .Field("FrontRightWheel", &CarControl::FrontRightWheel)
        .Field("openDoor", &CarControl::openDoor)
        .Field("engineStopped", &CarControl::engineStopped)
        .Field("lowDoors", &CarControl::lowDoors)
        .Field("GearRatio", &CarControl::GearRatio)
        .Field("fumes", &CarControl::fumes)
        .Field("CurrentGear", &CarControl::CurrentGear)
        .Field("minEmission", &CarControl::minEmission)
        .Field("maxEmission", &CarControl::maxEmission)
        .Field("EngineTorque", &CarControl::EngineTorque)
        .Field("MaxEngineRPM", &CarControl::MaxEngineRPM)
        .Field("MinEngineRPM", &CarControl::MinEngineRPM)
        .Field("zRotation", &CarControl::zRotation)
        .Field("centerOfMassY", &CarControl::centerOfMassY)
        .Field("engineStart", &CarControl::engineStart)
        .Field("engineIdle", &CarControl::engineIdle)
        .Field("engineStop", &CarControl::engineStop)
        .Field("EngineRPM", &CarControl::EngineRPM)
        .Field("objPlayer", &CarControl::objPlayer)
        .Field("CharCtrlScript", &CarControl::CharCtrlScript);
}

void CarControl::Start() {
    SetBrakes(kParkedBrakeTorque);
    for (const Ref<ParticleEmitter>& fume : fumes) {
        if (!fume) continue;
        fume->emitting = false;
        fume->rateOverTime = static_cast<float>(minEmission);
    }
    _animator = GetComponent<AnimationController>();
    objPlayer = SceneObject::FindWithTag("Player");
    CharCtrlScript = objPlayer ? objPlayer->GetComponent<CharacterControl>() : nullptr;
    if (!CharCtrlScript)
        WarnOnce("CarControl: no CharacterControl on the object tagged \"Player\"; nobody drives");
    if (auto* body = GetComponent<RigidBody>()) {
        const Vector3 centre = body->centerOfMass();
        // Only the height is replaced; the sideways and lengthwise balance stays as the body has
        // it. A lower centre makes the car harder to roll over.
        body->SetCenterOfMass(Vector3(centre.x, centerOfMassY, centre.z));
    }
}

bool CarControl::DrivenByPlayer() const {
    // With several cars in a scene each runs this test, and comparing `currCar` with its own
    // object keeps the others from answering the same input.
    return CharCtrlScript && CharCtrlScript->driving && CharCtrlScript->currCar.Get() == &gameObject();
}

void CarControl::Update() {
    if (DrivenByPlayer()) {
        Drive();
    } else {
        // Leaving the car ends only the fumes here; the engine sound and the brakes wait for
        // `engineStopped`.
        for (const Ref<ParticleEmitter>& fume : fumes)
            if (fume) fume->emitting = false;
    }
    // EngineStop lowers the flag again, so later frames do not begin another stop for the same
    // request.
    if (engineStopped) StartRoutine(EngineStop());
}

void CarControl::Drive() {
    auto* source = GetComponent<AudioSource>();
    // A silent source is taken to mean that the engine is off. The handle is kept so that
    // EngineStop can cancel this routine.
    if (source && !source->isPlaying()) starting_ = StartRoutine(EngineStart());

    const float throttle = Input::GetAxis("Vertical");
    // Reversing counts as full throttle here, since any input other than 0 picks `maxEmission`.
    // The rate then closes part of the remaining gap each frame instead of jumping.
    const float target = static_cast<float>(throttle == 0 ? minEmission : maxEmission);
    for (const Ref<ParticleEmitter>& fume : fumes) {
        if (!fume) continue;
        fume->emitting = true;
        fume->rateOverTime = Lerp(fume->rateOverTime, target, kEmissionRate * Time::deltaTime);
    }

    // Drag grows with speed: twice as fast means twice the drag, which holds the top speed down.
    if (auto* body = GetComponent<RigidBody>()) body->drag = glm::length(body->velocity()) * kDragPerSpeed;

    EngineRPM = (FrontLeftWheel->rpm() + FrontRightWheel->rpm()) * 0.5f;
    // At rest the pitch is 1; at half of `MaxEngineRPM`, forwards or backwards, it is 1.5, unless
    // the cap is lower.
    if (source) source->pitch = std::min(std::abs(EngineRPM / MaxEngineRPM) + 1, kMaxEnginePitch);

    const float torque = MotorTorqueFor(throttle);
    const float steer = Input::GetAxis("Horizontal") * kMaxSteerDegrees;
    for (Ref<WheelCollider>* wheel : {&FrontLeftWheel, &FrontRightWheel}) {
        (*wheel)->motorTorque = torque;
        (*wheel)->steerAngle = steer;
    }

    // Torque changes only on the press and the release, so letting go of "Jump" also clears the
    // parked torque set by Start or EngineStop.
    if (Input::GetButtonDown("Jump")) SetBrakes(kParkedBrakeTorque);
    if (Input::GetButtonUp("Jump")) SetBrakes(0);
}

float CarControl::MotorTorqueFor(float throttle) {
    if (GearRatio.empty()) {
        WarnOnce("CarControl: \"" + gameObject().Path() + "\" has no GearRatio; the engine turns no wheel");
        return 0;
    }
    // Clamped before use, because a negative gear cast straight to an unsigned type would become a
    // huge index. The test below still looks at `CurrentGear` itself, so that -1 is reported and
    // not silently taken as gear 0.
    std::size_t gear = static_cast<std::size_t>(std::max(CurrentGear, 0));
    if (CurrentGear < 0 || gear >= GearRatio.size()) {
        WarnOnce("CarControl: \"" + gameObject().Path() + "\" has no gear " + std::to_string(CurrentGear) +
                 "; it drives in gear 0");
        gear = 0;
    }
    const float ratio = GearRatio[gear];
    if (ratio == 0) {
        WarnOnce("CarControl: gear " + std::to_string(gear) + " of \"" + gameObject().Path() +
                 "\" has the ratio 0; it turns no wheel");
        return 0;
    }
    // With an `EngineTorque` of 600, a ratio of 3 and half throttle, each front wheel gets 600 / 3
    // * 0.5 = 100.
    return EngineTorque / ratio * throttle;
}

void CarControl::FixedUpdate() {
    if (_animator) _animator->SetBool("Open", openDoor);
}

void CarControl::SetBrakes(float torque) {
    for (WheelCollider* wheel : {FrontLeftWheel.Get(), FrontRightWheel.Get()})
        if (wheel) wheel->brakeTorque = torque;
}

void CarControl::PlayEngine(const std::shared_ptr<AudioClip>& clip) {
    auto* source = GetComponent<AudioSource>();
    if (!source) return;
    source->clip = clip;
    source->Play();
}

Routine CarControl::EngineStart() {
    engineStopped = false;
    PlayEngine(engineStart);
    // Idle takes over shortly before the start clip ends, so the source never falls silent in
    // between; Drive would take a silence as a reason to start the engine again. Without a start
    // clip the wait is 0.
    co_await Seconds(engineStart ? engineStart->length() - kClipOverlapSeconds : 0.0f);
    PlayEngine(engineIdle);
}

Routine CarControl::EngineStop() {
    // A start still under way would bring the idle back after the stop sound.
    StopRoutine(starting_);
    SetBrakes(kParkedBrakeTorque);
    engineStopped = false;
    PlayEngine(engineStop);
    co_await Seconds(engineStop ? engineStop->length() - kClipOverlapSeconds : 0.0f);
    if (auto* source = GetComponent<AudioSource>()) {
        // Leaves the source silent, which is what lets Drive play the start sound the next time
        // someone drives.
        source->Stop();
        source->clip = nullptr;
    }
}

void CarControl::WarnOnce(const std::string& line) {
    // The text itself is the key, so a problem met every frame is logged once, while the same
    // warning about another gear is logged as new.
    if (warned_.insert(line).second) Log(line);
}

}  // namespace hh
