/*
 * Copies the input axes and the run button into fields each frame and clears them when disabled.
 */
#include "kits/fps/FpsInput.h"

#include "engine/core/Input.h"

namespace hh {

void FpsInput::Describe(TypeInfo<FpsInput>& t) {
    t.Property("enabled", &Component::enabled, &Component::SetEnabled)
        .ReadOnly("move", &FpsInput::move)
        .ReadOnly("look", &FpsInput::look)
        .ReadOnly("run", &FpsInput::run);
}

void FpsInput::Update() {
    move_ = {Input::GetAxis("Horizontal"), Input::GetAxis("Vertical")};
    look_ = {Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y")};
    run_ = Input::GetButton("Fire3");
}

void FpsInput::OnDisable() {
    // Update does not run while disabled, so the last sample, such as a held run button, would
    // otherwise stay readable.
    move_ = look_ = Vector2(0);
    run_ = false;
}

}  // namespace hh
