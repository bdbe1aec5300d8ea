#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class TypeInfo;
class SceneObject;

// Shows scene content only in some levels of a scene shared by several (the storm of the later
// levels, the cutscene that opens the last one): when it starts it activates `objects` if the
// level manager's level lies in `fromLevel`..`toLevel` and deactivates them otherwise. It must come
// after the level manager's object in the scene, so that the stored level has been read.
class ShowForLevels final : public Component {
public:
    static void Describe(TypeInfo<ShowForLevels>& t);

    Ref<SceneObject> GM;  // carries the ScriptManager
    int fromLevel = 1;
    int toLevel = 10;
    std::vector<Ref<SceneObject>> objects;

    void Start() override;
};

}  // namespace hh
