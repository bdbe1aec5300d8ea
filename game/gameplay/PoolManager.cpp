/*
 * Fills a list with inactive clones at start and lends them out by scanning for one that is
 * inactive. No record of loans is kept: a clone's active state alone marks it as busy, so
 * activating and deactivating it is what takes it and gives it back.
 */
#include "game/gameplay/PoolManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

void PoolManager::Describe(TypeInfo<PoolManager>& t) {
    t.Field("pooledObject", &PoolManager::pooledObject)
        .Field("pooledAmount", &PoolManager::pooledAmount)
        .Field("canGrow", &PoolManager::canGrow)
        .ReadOnly("pooledObjects", &PoolManager::PooledObjectsCopy)
        .Op("GetPooledObject", &PoolManager::GetPooledObject)
        .Static("current", &PoolManager::current)
        .OnReset(&PoolManager::ResetStatics);
}

void PoolManager::ResetStatics() {
    current = nullptr;
}

void PoolManager::Awake() {
    current = this;
}

void PoolManager::Start() {
    pooledObjects.clear();
    if (!HasTemplate()) return;
    // A negative amount is clamped before the cast: -1 would become a huge unsigned size and make
    // reserve throw. The loop below then makes no clones.
    pooledObjects.reserve(static_cast<std::size_t>(std::max(pooledAmount, 0)));
    for (int i = 0; i < pooledAmount; ++i) {
        SceneObject* clone = Instantiate(*pooledObject);
        clone->SetActive(false);
        pooledObjects.emplace_back(clone);
    }
}

Ref<SceneObject> PoolManager::GetPooledObject() {
    // Nothing is marked here, so a second call before the caller activates the clone returns the
    // same one.
    for (const Ref<SceneObject>& object : pooledObjects) {
        // A clone the scene destroyed is skipped, never handed out.
        if (object && !object->activeInHierarchy()) return object;
    }
    if (!canGrow || !HasTemplate()) return nullptr;
    Ref<SceneObject> grown = Instantiate(*pooledObject);
    pooledObjects.push_back(grown);
    return grown;
}

std::vector<Ref<SceneObject>> PoolManager::PooledObjectsCopy() const {
    return pooledObjects;
}

bool PoolManager::HasTemplate() {
    if (pooledObject) return true;
    // GetPooledObject can come here on every call, so the flag keeps the log to one line.
    if (!reportedNoTemplate_) {
        Log("PoolManager: \"" + gameObject().Path() + "\" has no pooledObject; the pool stays empty");
        reportedNoTemplate_ = true;
    }
    return false;
}

}  // namespace hh
