/*
 * Runs a table of SDL key codes through KeyFromSdl, including codes that must give None.
 */
#include "engine/platform/SdlKeys.h"

#include <gtest/gtest.h>

namespace hh {
namespace {

// SDL's key codes for printable keys are their characters.
TEST(KeyFromSdl, ReadsKeysByTheirLabel) {
    struct Case {
        std::int32_t sdl;
        KeyCode key;
    };
    // 'A' gives None because SDL names a letter key by its lowercase character, 97 for this one,
    // and reports Shift separately.
    const Case cases[] = {
        {'a', KeyCode::A},          {'w', KeyCode::W},     {'z', KeyCode::Z},       {'0', KeyCode::Alpha0},
        {'9', KeyCode::Alpha9},     {' ', KeyCode::Space}, {'\r', KeyCode::Return}, {27, KeyCode::Escape},
        {'\b', KeyCode::Backspace}, {'\t', KeyCode::Tab},  {127, KeyCode::Delete},  {'~', KeyCode::None},
        {'A', KeyCode::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sdl);
        EXPECT_EQ(KeyFromSdl(c.sdl), c.key);
    }
}

}  // namespace
}  // namespace hh
