#pragma once

#include <glm/glm.hpp>

#include "engine/core/TypeRegistry.h"
#include "engine/core/Types.h"
#include "kits/tween/RegisterKitTween.h"
#include "tests/support/World.h"

namespace hh::test {

// A world with the tweens registered, and a way to set a tween up before it first plays.
class TweenWorld : public World {
public:
    TweenWorld() { RegisterKitTween(TypeRegistry::Instance()); }

    // Added disabled without ever having been enabled, so that its fields can be set before the
    // enable that plays it.
    template <class T>
    T& AddDisabled(SceneObject& object) {
        const bool active = object.activeSelf();
        object.SetActive(false);
        T& tween = Add<T>(object);
        tween.SetEnabled(false);
        object.SetActive(active);
        return tween;
    }
};

inline bool Near(Vector3 a, Vector3 b, float eps = 1e-4f) {
    return glm::length(a - b) <= eps;
}

}  // namespace hh::test
