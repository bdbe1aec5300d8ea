/*
 * Passes three door flags to an animation controller on each physics step and plays the breaking
 * sound through a routine. The flags are public and set from outside; FixedUpdate only forwards
 * them.
 */
#include "game/gameplay/DoorController.h"

#include <string>

#include "engine/animation/AnimationController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

void DoorController::Describe(TypeInfo<DoorController>& t) {
    t.Field("_animator", &DoorController::_animator)
        .Field("breakDoorForward", &DoorController::breakDoorForward)
        .Field("breakDoorBackward", &DoorController::breakDoorBackward)
        .Field("closedDoor", &DoorController::closedDoor)
        .Field("doorBreak", &DoorController::doorBreak)
        .Op("DoorSound", &DoorController::DoorSound);
}

void DoorController::Start() {
    _animator = GetComponent<AnimationController>();
    if (!_animator)
        Log("DoorController: no AnimationController on \"" + gameObject().Path() +
            "\"; the door cannot be seen to break");
    // Overrides any value set before the start; the two break flags keep theirs.
    closedDoor = true;
}

void DoorController::FixedUpdate() {
    // Said once at start; a door without its controller keeps its flags to itself.
    if (!_animator) return;
    _animator->SetBool("breakDoorForward", breakDoorForward);
    _animator->SetBool("breakDoorBackward", breakDoorBackward);
    _animator->SetBool("closedDoor", closedDoor);
}

void DoorController::DoorSound() {
    auto* source = GetComponent<AudioSource>();
    if (!source) {
        Log("DoorController: no AudioSource on \"" + gameObject().Path() + "\"; the door breaks silently");
        return;
    }
    // Two routines must not overlap: with a 2 second clip, a second one begun after 1 second would
    // be cut off by the first one's Stop.
    if (!source->isPlaying()) StartRoutine(CoDoorSound(source));
}

Routine DoorController::CoDoorSound(Ref<AudioSource> source) {
    source->clip = doorBreak;
    source->Play();
    // Waiting for the clip's length and then stopping gives one pass even on a looping source.
    // With no clip the wait is 0 seconds.
    co_await Seconds(doorBreak ? doorBreak->length() : 0.0f);
    source->Stop();
}

}  // namespace hh
