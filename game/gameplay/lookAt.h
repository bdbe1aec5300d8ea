#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class TypeInfo;
class SceneObject;
class Transform;
class CharacterControl;

// Aims one bone of the third-person character (the spine) at what the camera looks at while the
// character holds the rifle raised: after the animation has posed the bone, it turns the bone
// towards a point 10 m in front of the main camera, then by a small extra turn. Without the rifle
// raised the bone is left as the animation posed it.
// Needs the object tagged "Player" to carry a CharacterControl, and a main camera.
class lookAt : public Component {
public:
    static void Describe(TypeInfo<lookAt>& t);

    static constexpr float kAimDistance = 10;

    Ref<Transform> boneToRotate;
    float OffsetX = 0;  // degrees
    float OffsetY = 0;
    float OffsetZ = 0;

private:
    Ref<SceneObject> objPlayer;
    Ref<CharacterControl> ptrCharContrlScript;

public:
    void Start() override;
    void LateUpdate() override;

private:
    bool reportedNoCamera_ = false;
};

}  // namespace hh
