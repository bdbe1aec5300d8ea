#pragma once

#include <string>

namespace hh::app {

// `value` written with `decimals` digits after the point ("26.80"), as the program's log lines
// give times and distances.
[[nodiscard]] std::string Fixed(double value, int decimals);

}  // namespace hh::app
