#pragma once

// The input read as the content's JSON files are; a syntax error (or nesting past the limit) is an
// answer the reader gives by design, so a target that needs a document just returns on it.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/core/JsonReader.h"

namespace hh::fuzz {

inline std::optional<Json> ParseInput(const std::uint8_t* data, std::size_t size) {
    try {
        return ParseJson({reinterpret_cast<const char*>(data), size});
    } catch (const Json::parse_error&) {
        return std::nullopt;
    }
}

}  // namespace hh::fuzz
