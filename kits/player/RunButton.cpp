/*
 * Feeds its own PointerCapture every frame, and isHeld reads the result.
 */
#include "kits/player/RunButton.h"

namespace hh {

void RunButton::Describe(TypeInfo<RunButton>& t) {
    t.ReadOnly("isHeld", &RunButton::isHeld);
}

void RunButton::Update() {
    capture_.Update(gameObject());
}

}  // namespace hh
