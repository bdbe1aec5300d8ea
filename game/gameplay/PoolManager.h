#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class TypeInfo;

// A pool of pre-made clones of one template (the projectiles of the weapon crosshair), so that
// firing makes no new object. The clones are made when the component starts, each deactivated at
// once; an inactive clone is idle, an active one busy. `GetPooledObject` hands out the first idle
// one; the caller places and activates it, and whatever the clone carries (a BulletScript) makes it
// idle again by deactivating itself. The pool never destroys its clones. Callers reach the pool
// through `current`, the last pool created.
class PoolManager : public Component {
public:
    static void Describe(TypeInfo<PoolManager>& t);

    // The pool callers use: the last PoolManager created, empty once it is destroyed.
    static inline Ref<PoolManager> current;
    static void ResetStatics();

    Ref<SceneObject> pooledObject;  // the template; cloned with its own placement, no parent
    int pooledAmount = 20;          // clones made at start [Limits: >= 0]
    bool canGrow = false;           // clone one more when none is idle

    void Awake() override;
    void Start() override;

    // The first idle clone in creation order; when none is idle, a new clone if `canGrow` (already
    // active, since it is not deactivated after cloning), otherwise none.
    Ref<SceneObject> GetPooledObject();

    // The clones in creation order.
    [[nodiscard]] const std::vector<Ref<SceneObject>>& pooled() const { return pooledObjects; }

private:
    std::vector<Ref<SceneObject>> PooledObjectsCopy() const;
    // Logs a missing template once per pool; true when there is one to clone.
    bool HasTemplate();

    std::vector<Ref<SceneObject>> pooledObjects;
    bool reportedNoTemplate_ = false;
};

}  // namespace hh
