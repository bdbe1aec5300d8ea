#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

class SceneObject;

// Settings for a whole subtree of a user interface: `alpha` multiplies into the colour of every
// element under it, `interactable` false makes every button under it ignore the pointer, and
// `blocksRaycasts` false lets the pointer pass through everything under it. Groups multiply
// down the hierarchy, up to one with `ignoreParentGroups`. A disabled group has no effect.
class UIGroup : public Component {
public:
    static void Describe(TypeInfo<UIGroup>& t);

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // What the groups on an object and above it make of it.
    static float AlphaOf(const SceneObject& object);
    static bool AllowsInteraction(const SceneObject& object);
    static bool AllowsRaycasts(const SceneObject& object);
};

}  // namespace hh
