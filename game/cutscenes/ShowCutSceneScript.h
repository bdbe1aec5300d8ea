#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class TypeInfo;
class SceneObject;

// A timed switch for a cutscene: when it starts it hides `ObjsToEnable`, and `CutSceneTime`
// seconds of game time later shows them again and switches its own object off, so it runs once.
class ShowCutSceneScript final : public Component {
public:
    static void Describe(TypeInfo<ShowCutSceneScript>& t);

    float CutSceneTime = 8;  // seconds of scaled time
    std::vector<Ref<SceneObject>> ObjsToEnable;

    void Start() override;

private:
    Routine StartCutScene();
};

}  // namespace hh
