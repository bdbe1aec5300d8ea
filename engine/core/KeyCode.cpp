/*
 * Translates between key codes and their spelled names through one table whose positions match the
 * enumerators' values. Name to key searches that table, and key to name indexes it, so a new
 * enumerator needs its name at the same position.
 */
#include "engine/core/KeyCode.h"

#include <array>

namespace hh {
namespace {

// In enumeration order; the tests check every name reads back as its own key.
// clang-format off
constexpr std::array<std::string_view, kKeyCodeCount> kNames{
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Return", "Escape", "Backspace", "Tab",
    "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Mouse0", "Mouse1", "Mouse2",
};
// clang-format on
static_assert(kNames.back() == "Mouse2", "one name per key, in enumeration order");

}  // namespace

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    // Relies on A to Z being consecutive enumerators: 'w' is 22 past 'a', and A + 22 is W.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (name[0] - 'a'));
    }
    // The comparison is exact, so "W" matches here but "escape" falls through to nullopt.
    for (int i = 0; i < kKeyCodeCount; ++i) {
        if (kNames[i] == name) {
            return static_cast<KeyCode>(i);
        }
    }
    return std::nullopt;
}

std::string_view KeyCodeName(KeyCode key) {
    int index = static_cast<int>(key);
    // A cast can put any int in a KeyCode, hence both bounds.
    return index >= 0 && index < kKeyCodeCount ? kNames[index] : kNames[0];
}

}  // namespace hh
