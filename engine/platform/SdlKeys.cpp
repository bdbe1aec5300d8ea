/*
 * Maps SDL key codes to the game's KeyCode, by offset for the runs of letters, digits and function
 * keys and by a switch for the rest. It keeps no state, so a key's press and release map to the
 * same KeyCode.
 */
#include "engine/platform/SdlKeys.h"

#include <SDL.h>

namespace hh {

KeyCode KeyFromSdl(std::int32_t k) {
    // The offset carries over, so SDLK_c, two past SDLK_a, becomes KeyCode::A + 2. This needs the
    // letters in KeyCode to be consecutive and in alphabetical order; the digits and F1 to F12
    // below rely on the same.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        // Both Enter keys share one code, so the game cannot tell them apart. The keypad's digits
        // have SDL codes of their own, outside the '0' to '9' range, and end up as None.
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
        // Android's back key arrives as AC Back; the game reads it as Escape.
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        default:
            // Window::PumpEvents passes this on without a test, so WindowInput receives None for
            // unmapped keys.
            return KeyCode::None;
    }
}

}  // namespace hh
