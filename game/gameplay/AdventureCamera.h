#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace hh {

template <class T>
class TypeInfo;
class CharacterControl;
class SceneObject;

// The adventure scene's camera: it stays behind the character's shoulder at `distance`, turned
// by the mouse ("Mouse X" turns it, "Mouse Y" tilts it), so that the character, which faces the
// view, turns with the mouse. Raising the rifle brings it in over the right shoulder and lifts the view to
// what is ahead; in a car it rides at the car's "carCamPoint" looking at the car; on a glider it hangs back
// further. It pulls in in front of whatever stands between it and the character. Kept simple on purpose: one
// follow camera for one scene, not a camera system. Needs `target` (the character with its CharacterControl)
// and a Camera on its object.
//
// A character put somewhere in one frame (more than `kCutMetres` away) or turned round (by more
// than `kCutDegrees`, which his own turn toward the view never does; the jump to cover does) is not
// chased: the view cuts to him and, unless the view was set along with him, turns by as much
// as he was turned, so that a turn about sticks instead of the character turning back to the old
// view. While the game runs it holds
// the pointer for the look (Cursor); a pause, which stops the time, gives it back.
class AdventureCamera : public Component {
public:
    static void Describe(TypeInfo<AdventureCamera>& t);

    static constexpr float kCutMetres = 2;
    static constexpr float kCutDegrees = 90;

    Ref<SceneObject> target;
    float distance = 4.5f;         // metres behind the character
    float aimDistance = 2;         // metres behind while the rifle is raised
    float glideDistance = 6;       // metres behind a glider
    float height = 1.7f;           // metres above the feet it looks at
    float pitch = 12;              // degrees down
    float minPitch = -20;          // degrees: looking up at most this far
    float maxPitch = 40;           // degrees down at most
    float aimRaise = 10;           // degrees the view lifts while the rifle is raised
    float shoulder = 0.6f;         // metres to the right while aiming
    float degreesPerMouse = 2.5f;  // of yaw per unit of "Mouse X"
    float follow = 8;              // how fast it catches up, per second
    float yaw = 0;                 // degrees; the scene may set where it starts

    void Start() override;
    void LateUpdate() override;

private:
    Ref<CharacterControl> character_;
    bool seen_ = false;  // whether the two below hold the target's last frame
    Vector3 lastPosition_{0};
    float lastYaw_ = 0;
    float lastViewYaw_ = 0;  // `yaw` as this camera left it
};

}  // namespace hh
