/*
 * Keeps two rain objects above or around its own object by copying its x and z to them every
 * frame.
 */
#include "game/effects/UpdateRainPosition.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

void UpdateRainPosition::Describe(TypeInfo<UpdateRainPosition>& t) {
    t.Field("rainObj", &UpdateRainPosition::rainObj).Field("rainCloseObj", &UpdateRainPosition::rainCloseObj);
}

void UpdateRainPosition::Update() {
    const Vector3 here = transform().position();
    // Either reference may be unset; the other is still moved.
    for (const Ref<SceneObject>& rain : {rainObj, rainCloseObj}) {
        if (!rain) continue;
        Transform& emitter = rain->transform();
        // Starting from the emitter's own position preserves its height.
        Vector3 at = emitter.position();
        at.x = here.x;
        at.z = here.z;
        emitter.SetPosition(at);
    }
}

}  // namespace hh
