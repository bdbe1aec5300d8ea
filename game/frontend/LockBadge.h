#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class TypeInfo;
class SceneObject;

// The padlock on a level slide: shows `badge` exactly while its own object (the slide) is tagged
// "Locked", so the picture follows the unlocking that LevelSelectManager does by tag.
class LockBadge : public Component {
public:
    static void Describe(TypeInfo<LockBadge>& t);

    Ref<SceneObject> badge;

    void Update() override;
};

}  // namespace hh
