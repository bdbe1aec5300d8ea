#include "game/frontend/LockBadge.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

void LockBadge::Describe(TypeInfo<LockBadge>& t) {
    t.Field("badge", &LockBadge::badge);
}

void LockBadge::Update() {
    const bool locked = gameObject().CompareTag("Locked");
    if (badge->activeSelf() != locked) badge->SetActive(locked);
}

}  // namespace hh
