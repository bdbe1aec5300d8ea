#pragma once

#include "engine/core/Types.h"

namespace hh {

class SceneObject;

// The finger (or the mouse's primary button) holding an on-screen control. A press is taken when
// it begins inside the control's rectangle where no other user-interface element lies over it;
// from then on the control follows that finger wherever it goes until it lifts, so a second
// finger elsewhere (looking around, another control) never steals it.
class PointerCapture {
public:
    // Follows this frame's input for the control on `area`. Returns whether it is held.
    bool Update(const SceneObject& area);
    void Release() { finger_ = kNone; }

    [[nodiscard]] bool held() const { return finger_ != kNone; }
    // Screen pixels of the holding pointer, as of the last Update.
    [[nodiscard]] Vector2 position() const { return position_; }

    // Whether a screen point lies on the control: inside its rectangle and not under another
    // element drawn over it.
    static bool Hits(const SceneObject& area, Vector2 screenPoint);

private:
    static constexpr int kNone = -2;
    static constexpr int kMouse = -1;

    int finger_ = kNone;
    Vector2 position_{0};
};

}  // namespace hh
