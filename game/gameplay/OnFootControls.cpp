/*
 * Polls the mover every frame and brings the active state of the listed objects into line with its
 * enabled flag.
 */
#include "game/gameplay/OnFootControls.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CharacterMover.h"

namespace hh {

void OnFootControls::Describe(TypeInfo<OnFootControls>& t) {
    t.Field("mover", &OnFootControls::mover).Field("controls", &OnFootControls::controls);
}

void OnFootControls::Start() {
    if (!mover) Log("OnFootControls: no mover; the controls are left as they are");
}

void OnFootControls::LateUpdate() {
    if (!mover) return;
    const bool onFoot = mover->enabled();
    for (const Ref<SceneObject>& control : controls) {
        // Empty entries are skipped, and SetActive runs only on a mismatch, so frames without a
        // change switch nothing.
        if (control && control->activeSelf() != onFoot) control->SetActive(onFoot);
    }
}

}  // namespace hh
