#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class TypeInfo;
class AudioSource;
struct Collision;

// Knocks: plays `doorSound` when its object bumps into an object whose name begins with "Door",
// unless its source is still playing. Needs an AudioSource on its object, and a RigidBody on one
// side of the contact so that contacts are reported.
class DoorSound : public Component {
public:
    static void Describe(TypeInfo<DoorSound>& t);

    std::shared_ptr<AudioClip> doorSound;

private:
    Ref<AudioSource> source;

public:
    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace hh
