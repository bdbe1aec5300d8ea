#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Types.h"

namespace hh {

class Transform;

// First-person looking, on the camera: turning left and right yaws the character's body,
// looking up and down pitches the camera, kept within `minimumPitch`..`maximumPitch`. It reads
// "Mouse X"/"Mouse Y" and, on touch screens, a one-finger swipe that begins on a part of the
// screen no user-interface element covers (the stick and buttons keep their own fingers). A swipe
// of one pixel turns as far as one pixel of mouse movement.
//
// On a computer the mouse turns the view only while the pointer is captured: each frame it looks
// it asks for the pointer (Cursor), and while a panel is open (EventSystem) it neither looks nor
// asks, so the pointer comes free for the panel's buttons and nothing moved meanwhile turns the
// view. `sensitivityScale` and `invertY` are the player's settings, on top of the scene's
// `sensitivity`.
//
// It keeps no angles of its own: each frame it starts from the rotations the transforms have, so
// a cutscene may set them while it is disabled and looking carries on from there. The camera
// keeps its own yaw and roll; only its pitch is written.
class MouseLook : public Component {
public:
    static void Describe(TypeInfo<MouseLook>& t);

    float sensitivity = 2;         // degrees per unit of the look axes (a unit is 10 pixels)
    float minimumPitch = -80;      // degrees, looking up
    float maximumPitch = 80;       // degrees, looking down
    Ref<Transform> characterBody;  // what turns left and right; the camera's parent when empty
    float sensitivityScale = 1;    // the player's setting, times `sensitivity` [> 0]
    bool invertY = false;          // the player's setting: moving the mouse up looks down

    void Update() override;
    void OnDisable() override { swipeFinger_ = kNoFinger; }

private:
    static constexpr int kNoFinger = -1;

    // This frame's look movement in axis units: mouse plus swipe.
    Vector2 ReadLook();

    int swipeFinger_ = kNoFinger;
};

}  // namespace hh
