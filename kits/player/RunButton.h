#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "kits/player/PointerCapture.h"

namespace hh {

// The on-screen run button of touch screens, on a user-interface object with a RectTransform:
// held from a press that begins on it until that finger lifts (wherever it has gone by then).
// A PlayerController runs while it is held, as with the "Fire3" button (left Shift).
class RunButton : public Component {
public:
    static void Describe(TypeInfo<RunButton>& t);

    [[nodiscard]] bool isHeld() const { return capture_.held(); }

    void Update() override;
    void OnDisable() override { capture_.Release(); }

private:
    PointerCapture capture_;
};

}  // namespace hh
