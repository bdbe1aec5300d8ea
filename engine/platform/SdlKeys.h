#pragma once

#include <cstdint>

#include "engine/core/KeyCode.h"

namespace hh {

// The key behind an SDL key code (SDL_Keycode: the character for printable keys, so 'a' for A,
// '1' for Alpha1, ' ' for Space), or KeyCode::None for keys the game cannot ask about. Keys are
// read by their label, so a player's keyboard layout decides where W is.
[[nodiscard]] KeyCode KeyFromSdl(std::int32_t sdlKeycode);

}  // namespace hh
