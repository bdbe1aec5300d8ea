#pragma once

#include <string_view>

namespace hh {

// Whether `url` is a web address we hand to the system's opener: "http://" or "https://" (the
// scheme in any case) and a host, then an optional port, path, query and fragment, every
// character one that an address may hold (RFC 3986: letters, digits, "-._~", "%" with two hex
// digits, "!$&'()*+,;=", and ":@/?#" where they belong), at most kMaxWebAddressBytes long.
// Everything else is refused: an empty host ("http:///etc/passwd"), spaces and control characters
// of any script (no-break space, U+3000, U+2028, NEL), direction overrides, bytes that are not
// ASCII at all (an international address is given in its encoded form), so that what the browser
// opens is exactly what was checked.
inline constexpr std::size_t kMaxWebAddressBytes = 2048;
[[nodiscard]] bool IsWebAddress(std::string_view url);

}  // namespace hh
