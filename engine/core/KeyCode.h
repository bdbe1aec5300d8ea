#pragma once

#include <optional>
#include <string_view>

namespace hh {

// The keys and pointer buttons game code can ask about. The platform layers translate their own key
// codes into these; a key with no entry here is not reported. Mouse0..Mouse2 are the primary,
// secondary and middle pointer buttons, so that GetKey answers for them like for any key.
// clang-format off
enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab,
    Delete, Insert, Home, End, PageUp, PageDown,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Mouse0, Mouse1, Mouse2,
};
// clang-format on

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Mouse2) + 1;

// The enumerator's name exactly ("Escape", "UpArrow", "Alpha1"); a single lower-case letter is taken
// as its key too, since scripts and QA tools write "w" as often as "W". Anything else is nullopt.
[[nodiscard]] std::optional<KeyCode> KeyCodeFromName(std::string_view name);

// The enumerator's name; "None" for a value outside the enumeration.
[[nodiscard]] std::string_view KeyCodeName(KeyCode key);

}  // namespace hh
