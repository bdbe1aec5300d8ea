#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class TypeInfo;
class AnimationController;
class AudioSource;

// A breakable door played by an animation controller: it starts shut, and the character that
// kicks it sets `breakDoorForward` or `breakDoorBackward`, clears `closedDoor` and calls
// `DoorSound`. Every physics step the three flags go to the controller's bools of the same
// names, whose transitions burst the door open; nothing here shuts it again.
//
// Needs an AnimationController (bools "breakDoorForward", "breakDoorBackward", "closedDoor") and
// an AudioSource on its object.
class DoorController : public Component {
public:
    static void Describe(TypeInfo<DoorController>& t);

private:
    Ref<AnimationController> _animator;

public:
    bool breakDoorForward = false;
    bool breakDoorBackward = false;
    bool closedDoor = false;  // set when the component starts
    std::shared_ptr<AudioClip> doorBreak;

    void Start() override;
    void FixedUpdate() override;

    // Plays the breaking sound once through; ignored while the door's source is playing.
    void DoorSound();

private:
    Routine CoDoorSound(Ref<AudioSource> source);
};

}  // namespace hh
