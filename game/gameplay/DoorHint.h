#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class TypeInfo;
class SceneObject;
class Material;
class MeshRenderer;

// Draws the eye to a door in one level: in level `level` its renderer's material swings back and
// forth between `doorSimple` and `doorGlow` (rising for `duration` seconds, falling for as many);
// in every other level the door keeps `doorSimple`. The swing follows the game's scaled clock.
// Needs a MeshRenderer on its object; `GM` holds the level manager, whose level is read in the
// door's first frame, once every component of the scene has started.
class DoorHint : public Component {
public:
    static void Describe(TypeInfo<DoorHint>& t);

    int level = 1;
    Ref<SceneObject> GM;
    std::shared_ptr<Material> doorSimple;
    std::shared_ptr<Material> doorGlow;

private:
    Ref<MeshRenderer> rend;
    float duration = 2;  // seconds from plain to glowing
    bool startGlow = false;

public:
    void Start() override;
    void Update() override;

    [[nodiscard]] bool glowing() const { return startGlow; }

private:
    void CheckLevel();

    bool levelChecked_ = false;
};

}  // namespace hh
