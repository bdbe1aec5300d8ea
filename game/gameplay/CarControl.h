#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class TypeInfo;
class AnimationController;
class AudioClip;
class CharacterControl;
class ParticleEmitter;
class SceneObject;
class WheelCollider;

// A drivable car with two driven, steered front wheels. While the adventure character sits in it
// (its CharacterControl is `driving` with this car as `currCar`) the vertical axis is the
// throttle (`EngineTorque` / the gear's ratio, at both front wheels), the horizontal axis steers
// them up to 25 degrees, "Jump" holds the brakes, the exhaust puffs harder under throttle and the
// engine's pitch follows the wheels' speed. The character asks for the door to open
// (`openDoor`, the car's animation bool "Open") and for the engine to stop (`engineStopped`).
//
// Needs a RigidBody, an AudioSource (looping: the start, idle and stop sounds each play until
// the next replaces them) and an AnimationController on its object, both wheel colliders, at
// least one gear ratio and the three engine clips.
class CarControl : public Component {
public:
    static void Describe(TypeInfo<CarControl>& t);

    static constexpr float kParkedBrakeTorque = 300;  // newton metres
    static constexpr float kMaxSteerDegrees = 25;
    static constexpr float kMaxEnginePitch = 2;
    static constexpr float kEmissionRate = 10;  // of the exhaust's approach, per second
    static constexpr float kDragPerSpeed = 1 / 50.0f;
    static constexpr float kClipOverlapSeconds = 0.3f;  // the next engine sound starts this early

private:
    Ref<AnimationController> _animator;

public:
    Ref<WheelCollider> FrontLeftWheel;
    Ref<WheelCollider> FrontRightWheel;
    bool openDoor = false;
    bool engineStopped = false;  // a request to stop the engine; cleared when it stops
    bool lowDoors = false;
    std::vector<float> GearRatio;
    std::vector<Ref<ParticleEmitter>> fumes;
    int CurrentGear = 0;
    int minEmission = 0;  // exhaust particles per second at idle
    int maxEmission = 0;  // and under throttle
    float EngineTorque = 600;
    float MaxEngineRPM = 1000;
    float MinEngineRPM = 500;
    float zRotation = 3;
    float centerOfMassY = 0;
    std::shared_ptr<AudioClip> engineStart;
    std::shared_ptr<AudioClip> engineIdle;
    std::shared_ptr<AudioClip> engineStop;
    float EngineRPM = 0;  // mean of the front wheels' rpm

private:
    Ref<SceneObject> objPlayer;
    Ref<CharacterControl> CharCtrlScript;

public:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // The torque each front wheel gets at this throttle (-1..1) in the current gear.
    [[nodiscard]] float MotorTorqueFor(float throttle);

private:
    [[nodiscard]] bool DrivenByPlayer() const;
    void Drive();
    void SetBrakes(float torque);
    void PlayEngine(const std::shared_ptr<AudioClip>& clip);
    void WarnOnce(const std::string& line);

    Routine EngineStart();
    Routine EngineStop();

    RoutineHandle starting_;
    std::set<std::string> warned_;
};

}  // namespace hh
