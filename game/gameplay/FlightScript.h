#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class TypeInfo;
class CharacterControl;
class SceneObject;
struct Collision;

// A glider that flies while the adventure character sits on it (its CharacterControl is
// `gliding` with this glider as `currGlide`): every physics step it is pushed along its nose and
// pulled down, the axes bank, turn and pitch it, it levels itself out, and it glides on at 10 m/s
// along its nose. Pressing forward winds `moveSpeed` up toward 500, back down toward 1, and with
// no input it drifts back toward 10. Its first contact with anything not named "Player" while
// `moveSpeed` is anything but exactly 10 breaks it for good and puts the character off.
//
// Needs a RigidBody and an AudioSource (its flying sound) on its object, and a "sitPoint" child
// for the character.
class FlightScript : public Component {
public:
    static void Describe(TypeInfo<FlightScript>& t);

    static constexpr float kGlideSpeed = 10;  // metres per second, and the speed that survives contacts
    static constexpr float kTopSpeed = 500;
    static constexpr float kSlowSpeed = 1;

    float moveSpeed = 0;
    float rotSpeed = 0;  // turning torque
    bool gliderBroken = false;

private:
    float deadZone = 0.1f;  // of the input axes
    Ref<SceneObject> objPlayer;
    Ref<CharacterControl> CharCtrlScript;

public:
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    [[nodiscard]] bool FlownByPlayer() const;
    void GetLocomotionInput();

    bool reportedNoBody_ = false;
};

}  // namespace hh
