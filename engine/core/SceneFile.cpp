/*
 * Loads a file into memory, parses JSON text into a flat tree, and words syntax errors with a line
 * and column. Parse drives nlohmann's event parser, whose callbacks on JsonTreeBuilder append
 * nodes to one array, parents before children, and copy keys and strings into one character
 * buffer. A View is a tree pointer and a node index, so it is good only while that tree lives and
 * is not parsed again. A callback that returns false stops the parse, and the byte and message
 * left in the builder become the caller's error text.
 */
#include "engine/core/SceneFile.h"

#include <algorithm>
#include <fstream>

#include "engine/core/JsonReader.h"

namespace hh {

bool ReadTextFile(const std::string& path, std::string& text) {
    // Opening at the end makes tellg the file's size; binary mode keeps newline translation from
    // making that differ from the bytes read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    std::streamoff size = in.tellg();
    if (size < 0) return false;
    text.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(text.data(), size);
    return static_cast<bool>(in) || in.eof();
}

std::string JsonSyntaxMessage(const std::string& label, std::string_view text, std::size_t byte,
                              std::string_view parserMessage) {
    // The parser reports the count of bytes read; the last one read is where it gave up.
    std::size_t end = std::min<std::size_t>(byte > 0 ? byte - 1 : 0, text.size());
    int line = 1;
    int column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    // nlohmann's text reads "[json.exception.parse_error.101] parse error at line 1, column 2: <reason>".
    std::string_view reason = parserMessage;
    // Drops the parser's own position, since ours is already in the message; text without that
    // pattern is kept whole.
    if (std::size_t at = reason.find("column "); at != std::string_view::npos)
        if (std::size_t colon = reason.find(": ", at); colon != std::string_view::npos)
            reason = reason.substr(colon + 2);
    return label + ": JSON syntax error at line " + std::to_string(line) + ", column " +
           std::to_string(column) + ": " + std::string(reason);
}

std::string JsonSyntaxMessage(const std::string& label, std::string_view text,
                              const Json::parse_error& error) {
    return JsonSyntaxMessage(label, text, error.byte, error.what());
}

// ---------------------------------------------------------------------------------------------
// JsonTree

// The parser's events, turned into nodes.
struct JsonTreeBuilder {
    using Node = JsonTree::Node;
    using Kind = JsonTree::Kind;

    JsonTree& tree;
    std::string_view text;
    // A reference, so that Open sees the count at the moment it gives up, not the zero present at
    // construction.
    const std::size_t& bytesRead;
    // Indices, because nodes_ may move its elements as it grows.
    std::vector<std::uint32_t> open;  // containers not yet closed
    JsonTree::Span pendingKey{};
    std::size_t errorByte = 0;
    std::string errorMessage;

    // Counts the node in its innermost open container and sets end to just past itself, which is
    // final for a leaf. The returned reference holds only until the next Add.
    Node& Add(Kind kind) {
        if (!open.empty()) ++tree.nodes_[open.back()].size;
        Node& n = tree.nodes_.emplace_back();
        n.kind = kind;
        n.key = pendingKey;
        n.end = static_cast<std::uint32_t>(tree.nodes_.size());
        return n;
    }
    // Returns an offset and length, which stay right when chars_ reallocates.
    JsonTree::Span Keep(const std::string& s) {
        JsonTree::Span span{static_cast<std::uint32_t>(tree.chars_.size()),
                            static_cast<std::uint32_t>(s.size())};
        tree.chars_.append(s);
        return span;
    }
    bool Open(Kind kind) {
        // The parser does not call parse_error when a callback refuses, so the error is filled in
        // here.
        if (open.size() >= static_cast<std::size_t>(kMaxJsonNesting)) {
            JsonNestingError deep(text, bytesRead, kMaxJsonNesting);
            errorByte = deep.byte;
            errorMessage = deep.what();
            return false;
        }
        Add(kind);
        open.push_back(static_cast<std::uint32_t>(tree.nodes_.size() - 1));
        return true;
    }
    bool Close() {
        // Moves end past the whole subtree. {"a":[1,2],"b":3} gives five nodes: the object ends at
        // 5 and the array, node 1, at 4, where b's value sits.
        tree.nodes_[open.back()].end = static_cast<std::uint32_t>(tree.nodes_.size());
        open.pop_back();
        return true;
    }

    bool null() { return Add(Kind::Null), true; }
    bool boolean(bool v) { return Add(Kind::Bool).boolean = v, true; }
    bool number_integer(Json::number_integer_t v) { return Add(Kind::Integer).integer = v, true; }
    bool number_unsigned(Json::number_unsigned_t v) { return Add(Kind::Unsigned).unsignedInteger = v, true; }
    bool number_float(Json::number_float_t v, const std::string&) {
        return Add(Kind::Float).number = v, true;
    }
    bool string(std::string& v) {
        JsonTree::Span text = Keep(v);
        Add(Kind::String).text = text;
        return true;
    }
    bool binary(Json::binary_t&) { return false; }
    bool start_object(std::size_t) { return Open(Kind::Object); }
    bool key(std::string& k) {
        // A key arrives before its value, so it waits here for the next Add.
        pendingKey = Keep(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(Kind::Array); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception& e) {
        errorByte = byte;
        errorMessage = e.what();
        return false;
    }
};

bool JsonTree::Parse(std::string_view text, const std::string& label, std::string& error) {
    nodes_.clear();
    chars_.clear();
    // Rough guesses from typical scene text, to spare the buffers most of their regrowth.
    nodes_.reserve(text.size() / 10 + 1);
    chars_.reserve(text.size() / 2 + 1);
    std::size_t read = 0;
    JsonTreeBuilder builder{*this, text, read, {}, {}, 0, {}};
    CountingCharIterator first(text.data(), &read);
    CountingCharIterator last(text.data() + text.size(), &read);
    // The last two flags reject anything but whitespace or comments after the value, and skip
    // comments.
    bool ok = Json::sax_parse(first, last, &builder, nlohmann::detail::input_format_t::json, true, true);
    if (!ok || nodes_.empty()) {
        error = JsonSyntaxMessage(label, text, builder.errorByte,
                                  builder.errorMessage.empty() ? "no value" : builder.errorMessage);
        // A failed parse leaves an empty tree, not a partial one.
        nodes_.clear();
        chars_.clear();
        return false;
    }
    return true;
}

JsonTree::View JsonTree::root() const {
    // The outermost value is added first, so it is node 0; that node exists only after a
    // successful Parse.
    return {this, 0};
}

// Integers beyond 2^53 may be rounded; a node that is not a number gives 0.
double JsonTree::View::number() const {
    const Node& n = node();
    switch (n.kind) {
        case Kind::Integer:
            return static_cast<double>(n.integer);
        case Kind::Unsigned:
            return static_cast<double>(n.unsignedInteger);
        case Kind::Float:
            return n.number;
        default:
            return 0;
    }
}

// Scans the members in order, so a repeated key yields its first value, and a missing key or a
// non-object an empty view.
JsonTree::View JsonTree::View::find(std::string_view key) const {
    if (!tree_ || kind() != Kind::Object) return {};
    for (View member : *this)
        if (member.key() == key) return member;
    return {};
}

// Recursion is bounded by the nesting limit Open enforces.
Json JsonTree::View::ToJson() const {
    const Node& n = node();
    switch (n.kind) {
        case Kind::Null:
            return nullptr;
        case Kind::Bool:
            return n.boolean;
        case Kind::Integer:
            return n.integer;
        case Kind::Unsigned:
            return n.unsignedInteger;
        case Kind::Float:
            return n.number;
        case Kind::String:
            return str();
        case Kind::Array: {
            Json out = Json::array();
            out.get_ref<Json::array_t&>().reserve(n.size);
            for (View item : *this) out.push_back(item.ToJson());
            return out;
        }
        case Kind::Object: {
            Json out = Json::object();
            // Assignment lets the last of repeated keys win, unlike find.
            for (View member : *this) out[std::string(member.key())] = member.ToJson();
            return out;
        }
    }
    return nullptr;
}

}  // namespace hh
