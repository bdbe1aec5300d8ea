#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

#include "engine/core/Value.h"

namespace hh {

// Every reader of JSON (scenes, templates, build settings, controllers, sound descriptions,
// materials, demo scripts, drive requests) parses through here, so that one limit on nesting
// holds for all of them. The parser itself keeps its own stack, but what comes after it does not:
// writing a value back, building a scene from it, converting it to a field. A document deeper than
// the limit is refused where it is parsed, as a syntax error at the bracket that went too deep.

// Deeper than anything our content needs (a scene nests about 15 levels), shallow enough for
// every recursive walk over a value.
inline constexpr int kMaxJsonNesting = 128;

// A document nesting deeper than the limit. It is a parse_error, so every caller that reports
// syntax errors reports this one the same way.
class JsonNestingError : public Json::parse_error {
public:
    JsonNestingError(std::string_view text, std::size_t bytesRead, int limit);
    int limit;
};

// Like Json::parse with comments allowed; throws Json::parse_error (or JsonNestingError).
Json ParseJson(std::string_view text, int maxNesting = kMaxJsonNesting);

// Walks a text one character at a time while counting the characters read, so that a SAX handler
// can tell where the parser is.
class CountingCharIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingCharIterator(const char* at, std::size_t* read) : at_(at), read_(read) {}
    reference operator*() const { return *at_; }
    CountingCharIterator& operator++() {
        ++at_;
        ++*read_;
        return *this;
    }
    bool operator==(const CountingCharIterator& other) const { return at_ == other.at_; }
    bool operator!=(const CountingCharIterator& other) const { return at_ != other.at_; }

private:
    const char* at_;
    std::size_t* read_;
};

}  // namespace hh
