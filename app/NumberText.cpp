/*
 * Rounds a double to a fixed number of decimals through snprintf, never in exponent form.
 */
#include "app/NumberText.h"

#include <cstdio>

namespace hh::app {

std::string Fixed(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace hh::app
