#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class TypeInfo;
class SceneObject;

// Brings in one object a second (of game time) after it starts: a cover, a blindfold, a prop that
// a scene wants to appear just after something else has.
class BhandCovering : public Component {
public:
    static void Describe(TypeInfo<BhandCovering>& t);

    static constexpr float kDelaySeconds = 1;

    Ref<SceneObject> ObjToEnable;

    void Start() override;

private:
    Routine EnableAfterDelay();
};

}  // namespace hh
