#include "engine/core/JsonReader.h"

#include <algorithm>
#include <string>
#include <type_traits>

namespace hh {
namespace {

Json::parse_error SyntaxError(std::string_view text, std::size_t bytesRead, const std::string& reason) {
    // Line and column of the last character read, as the parser reports its own errors.
    nlohmann::detail::position_t position;
    position.chars_read_total = bytesRead;
    std::size_t end = std::min(bytesRead, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++position.lines_read;
            position.chars_read_current_line = 0;
        } else {
            ++position.chars_read_current_line;
        }
    }
    return Json::parse_error::create(113, position, reason, nullptr);
}

// The library's own tree builder, refusing to open a container past the limit.
class BoundedDomBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    BoundedDomBuilder(Json& root, std::string_view text, const std::size_t& bytesRead, int limit)
        : json_sax_dom_parser(root, true), text_(text), bytesRead_(bytesRead), limit_(limit) {}

    bool start_object(std::size_t elements) {
        Enter();
        return json_sax_dom_parser::start_object(elements);
    }
    bool end_object() {
        --depth_;
        return json_sax_dom_parser::end_object();
    }
    bool start_array(std::size_t elements) {
        Enter();
        return json_sax_dom_parser::start_array(elements);
    }
    bool end_array() {
        --depth_;
        return json_sax_dom_parser::end_array();
    }
    // A number too large for a double ("2e888") is reported as out_of_range, which no reader
    // expects of a parse; it is a syntax error like any other.
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
        if constexpr (std::is_same_v<Exception, nlohmann::detail::out_of_range>)
            throw SyntaxError(text_, position, "number out of range: " + token.substr(0, 40));
        return json_sax_dom_parser::parse_error(position, token, error);
    }

private:
    void Enter() {
        if (++depth_ > limit_) throw JsonNestingError(text_, bytesRead_, limit_);
    }
    std::string_view text_;
    const std::size_t& bytesRead_;
    int limit_;
    int depth_ = 0;
};

}  // namespace

JsonNestingError::JsonNestingError(std::string_view text, std::size_t bytesRead, int limit)
    : Json::parse_error(
          SyntaxError(text, bytesRead, "nesting deeper than " + std::to_string(limit) + " levels")),
      limit(limit) {}

Json ParseJson(std::string_view text, int maxNesting) {
    Json out;
    std::size_t read = 0;
    BoundedDomBuilder builder(out, text, read, maxNesting);
    CountingCharIterator first(text.data(), &read);
    CountingCharIterator last(text.data() + text.size(), &read);
    Json::sax_parse(first, last, &builder, nlohmann::detail::input_format_t::json, true, true);
    return out;
}

}  // namespace hh
