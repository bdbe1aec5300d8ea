#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class TypeInfo;
class AudioSource;
class Collider;
class SceneObject;
class Transform;

// A hinged door of the house. One cycle: it swings open about its own vertical axis for
// `timeForRotation` seconds, stands open, and 7 seconds after it began swings back the same way;
// `timeForRotation` later it is at rest again. The neighbour (tag "Chacha") opens it by walking
// into its trigger volume while it is at rest. The player cannot push it: from level 4 on his
// entering shows `btnUnlock`, whose click calls `UnlockDoor`; in level 3 it shows `FindKeyText`
// instead; in levels 1 and 2 it ignores him. Which way it swings follows the opener's facing.
//
// Needs on its object a trigger collider and an AudioSource; `GM` is the object of the level
// manager, read for the level at every entry of the player. The companion of the last level turns
// a door directly by setting `canRotate`.
class RotatorMovement : public Component {
public:
    static void Describe(TypeInfo<RotatorMovement>& t);

    // The whole cycle: a door is back at rest this long plus one swing after it began to open.
    static constexpr float kOpenCycleSeconds = 7;

    float speed = 2;            // degrees per second of one swing
    float timeForRotation = 1;  // seconds of one swing, opening or closing
    float currentTime = 1;      // seconds of turning left in the current swing
    bool canRotate = false;     // turns while set and time is left
    int direction = 1;          // sign of the turn, +1 or -1
    std::shared_ptr<AudioClip> doorOpen;
    std::shared_ptr<AudioClip> doorClose;
    Ref<SceneObject> btnUnlock;  // the unlock button; may be empty on doors the player never opens
    Ref<SceneObject> GM;         // carries the ScriptManager

private:
    bool isClosing = false;       // a cycle runs: the neighbour cannot start another
    bool isPlayerOpened = false;  // a cycle runs: the unlock button is not offered
    // This door, once the player has been offered its button; never cleared.
    Ref<SceneObject> currentDoorObject;
    Ref<AudioSource> myAudio;

public:
    Ref<SceneObject> FindKeyText;  // may be empty

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // The unlock button's click: hides the button and opens the door with `p` as the opener.
    void UnlockDoor(Ref<Transform> p);

    [[nodiscard]] bool closing() const { return isClosing; }
    [[nodiscard]] bool playerOpened() const { return isPlayerOpened; }
    [[nodiscard]] SceneObject* offeredDoor() const { return currentDoorObject.Get(); }

private:
    void DoorMovement(Transform& p);
    Routine WaitForDoorClosed();
    void SetAudio(const std::shared_ptr<AudioClip>& clip);
    void HideUnlockButton();
    [[nodiscard]] int CurrentLevel() const;

    bool warnedNoAudio_ = false;
};

}  // namespace hh
