/*
 * Filters collisions by the other object's name and plays a knock through the source that Start
 * looks up.
 */
#include "game/gameplay/DoorSound.h"

#include <string>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collision.h"

namespace hh {

namespace {

constexpr std::string_view kDoorNamePrefix = "Door";

}  // namespace

void DoorSound::Describe(TypeInfo<DoorSound>& t) {
    t.Field("doorSound", &DoorSound::doorSound).Field("source", &DoorSound::source);
}

void DoorSound::Start() {
    source = GetComponent<AudioSource>();
}

void DoorSound::OnCollisionEnter(const Collision& collision) {
    // The match is case-sensitive and only at the beginning: "Door_02" passes, "FrontDoor" does
    // not. The null test comes first because the name is read through the pointer.
    if (!collision.gameObject || !collision.gameObject->name.starts_with(kDoorNamePrefix)) return;
    if (source->isPlaying()) return;
    source->clip = doorSound;
    source->Play();
}

}  // namespace hh
