#pragma once

#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace hh {

// A component the scene must supply on `object`; its absence is a wiring fault, thrown as a
// MissingReference that the runtime logs like any other ("Exception in <Type>.<hook>: ...").
template <class T>
T& RequiredComponent(const SceneObject& object, std::string_view typeName) {
    T* found = object.GetComponent<T>();
    if (!found) throw MissingReference("\"" + object.name + "\" carries no " + std::string(typeName));
    return *found;
}

}  // namespace hh
