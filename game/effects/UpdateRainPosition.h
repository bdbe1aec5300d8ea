#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class TypeInfo;
class SceneObject;

// Keeps the rain over whoever carries it (the player): every frame both rain emitters take this
// object's x and z, keeping their own height, so the rain falls around him wherever he walks.
// Either emitter may be missing; the other still follows.
class UpdateRainPosition final : public Component {
public:
    static void Describe(TypeInfo<UpdateRainPosition>& t);

    Ref<SceneObject> rainObj;       // the wide rain
    Ref<SceneObject> rainCloseObj;  // the rain close around him

    void Update() override;
};

}  // namespace hh
