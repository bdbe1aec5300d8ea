#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Types.h"
#include "kits/player/DamageInfo.h"

namespace hh {

class CharacterMover;
class MovementGate;
class OnScreenStick;
class RunButton;

// Moves the player: every frame it walks the CharacterMover on its object by the movement axes
// ("Horizontal"/"Vertical" plus the on-screen stick), turned by the yaw of the camera it follows,
// at `walkSpeed`, at `runSpeed` while "Fire3" (left Shift) or the on-screen run button is held,
// at `crouchSpeed` while crouching, and falling under `gravity` when off the ground. It never
// turns the player: mouse look does (the first-person kit).
//
// The player stands completely still — no walking, no falling — while `movementLock` is set or
// while any MovementGate beside it (the first-person kit's walker and input components) holds
// it; so a player locked into a hiding spot stays exactly where he was put.
//
// It also keeps the player's `health`, lowered by the "TakeDamage" message. Health running out
// ends nothing here: whoever hurts the player decides the level's outcome.
//
// Needs a CharacterMover on its object. The camera is `cameraTransform` when set, else the main
// camera, else the player's own transform.
class PlayerController : public Component {
public:
    static void Describe(TypeInfo<PlayerController>& t);

    float walkSpeed = 2;    // metres a second
    float runSpeed = 4;     // metres a second
    float crouchSpeed = 1;  // metres a second
    float gravity = 9.81f;  // metres a second, per second, downward
    bool movementLock = false;
    bool isCrouching = false;
    int health = 100;
    Ref<Transform> cameraTransform;  // whose yaw turns the movement axes; optional
    Ref<OnScreenStick> stick;        // optional; the scene's stick when empty at start
    Ref<RunButton> runButton;        // optional; the scene's run button when empty at start
    DamageInfo lastDamage;           // the last "TakeDamage" received

    // The one active controller in the scene, or null when there is none.
    [[nodiscard]] static PlayerController* Instance();

    void SetMovementLock(bool locked) { movementLock = locked; }
    // Sets the crouch state and logs "Coruch Input True" (or "False").
    void CrouchInput(bool crouch);
    // Lowers health by the damage's value (not below 0) and logs the hit.
    void TakeDamage(DamageInfo damage);

    // Whether input would move the player now: no lock and no gate holding him.
    [[nodiscard]] bool canMove() const;
    [[nodiscard]] bool isRunning() const { return running_; }
    // The movement input this frame, in the player's axes (x right, y forward), at most 1 long.
    [[nodiscard]] Vector2 moveInput() const { return input_; }

    void Start() override;
    void Update() override;

private:
    [[nodiscard]] float CameraYawDegrees() const;

    CharacterMover* mover_ = nullptr;
    // The gates beside it, found again only when the object's components change: asked every
    // frame, finding them cost a cross-cast of every component.
    mutable std::vector<std::pair<const Component*, const MovementGate*>> gates_;
    mutable std::uint64_t gatesVersion_ = 0;  // the object's components version they were found at; 0: never
    float fallSpeed_ = 0;                     // metres a second, downward positive
    Vector2 input_{0};
    bool running_ = false;
};

}  // namespace hh
