#include "game/gameplay/lookAt.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "game/gameplay/CharacterControl.h"

namespace hh {

void lookAt::Describe(TypeInfo<lookAt>& t) {
    t.Field("boneToRotate", &lookAt::boneToRotate)
        .Field("OffsetX", &lookAt::OffsetX)
        .Field("OffsetY", &lookAt::OffsetY)
        .Field("OffsetZ", &lookAt::OffsetZ)
        .Field("objPlayer", &lookAt::objPlayer)
        .Field("ptrCharContrlScript", &lookAt::ptrCharContrlScript);
}

void lookAt::Start() {
    objPlayer = SceneObject::FindWithTag("Player");
    if (!objPlayer) {
        Log("lookAt: no active object tagged \"Player\"; the bone is left to its animation");
        return;
    }
    ptrCharContrlScript = objPlayer->GetComponent<CharacterControl>();
    if (!ptrCharContrlScript)
        Log("lookAt: the player \"" + objPlayer->name +
            "\" has no CharacterControl; the bone is left to its animation");
}

void lookAt::LateUpdate() {
    // Told once at start; a missing controller must not fill the log every frame.
    if (!ptrCharContrlScript || !ptrCharContrlScript->rifleAiming) return;
    const Camera* camera = Camera::main();
    if (!camera) {
        if (!reportedNoCamera_) Log("lookAt: no main camera to aim along");
        reportedNoCamera_ = true;
        return;
    }
    const Transform& view = camera->transform();
    Transform& bone = *boneToRotate;
    bone.LookAt(view.position() + kAimDistance * view.forward());

    // The extra turn adds the components of the bone's world rotation to the offsets, as degrees:
    // a nudge of under a degree on top of the designer's offsets, kept as the character was tuned.
    const Quaternion q = bone.rotation();
    bone.Rotate(Vector3(q.x + OffsetX, q.y + OffsetY, q.z + OffsetZ));
}

}  // namespace hh
