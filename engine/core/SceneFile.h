#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"

namespace hh {

// Helpers shared by the readers of content files (scenes, templates, build.json).

// The whole file at `path`; false when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& text);

// "<label>: JSON syntax error at line L, column C: <reason>", the position worked out from the
// byte offset the parser stopped at.
std::string JsonSyntaxMessage(const std::string& label, std::string_view text, std::size_t byte,
                              std::string_view parserMessage);
std::string JsonSyntaxMessage(const std::string& label, std::string_view text,
                              const Json::parse_error& error);

// A JSON document read once to build from: nodes in document order, each container followed by
// its children. A whole scene read into `Json` costs several times the parse itself in small
// allocations (a map node per key, a heap string per value) and as much again to free; this keeps
// one vector of nodes and one buffer of characters, and gives a field's value as `Json` only when the type
// registry reads it. Parsing is nlohmann's (comments allowed), so the accepted text is the same.
class JsonTree {
public:
    enum class Kind : std::uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

    class View;
    // Parses `text`; false with the syntax message (see JsonSyntaxMessage) in `error`.
    bool Parse(std::string_view text, const std::string& label, std::string& error);
    [[nodiscard]] View root() const;

private:
    friend class View;
    friend struct JsonTreeBuilder;
    // A string's place in chars_.
    struct Span {
        std::uint32_t offset;
        std::uint32_t length;
    };
    struct Node {
        Kind kind = Kind::Null;
        bool boolean = false;
        std::uint32_t size = 0;  // children of an array or object
        std::uint32_t end = 0;   // one past the last node of its subtree
        Span key{};              // its key in the parent object
        union {
            std::int64_t integer;
            std::uint64_t unsignedInteger;
            double number = 0;
            Span text;  // a string's value
        };
    };
    [[nodiscard]] std::string_view Text(Span s) const { return {chars_.data() + s.offset, s.length}; }

    std::vector<Node> nodes_;
    std::string chars_;  // every key and string, one after another
};

// A value in a JsonTree; empty (false) when a lookup found nothing. Cheap to copy.
class JsonTree::View {
public:
    View() = default;
    View(const JsonTree* tree, std::uint32_t index) : tree_(tree), index_(index) {}

    explicit operator bool() const { return tree_ != nullptr; }
    [[nodiscard]] Kind kind() const { return node().kind; }
    [[nodiscard]] bool is_object() const { return kind() == Kind::Object; }
    [[nodiscard]] bool is_array() const { return kind() == Kind::Array; }
    [[nodiscard]] bool is_string() const { return kind() == Kind::String; }
    [[nodiscard]] bool is_boolean() const { return kind() == Kind::Bool; }
    [[nodiscard]] bool is_number() const {
        return kind() == Kind::Integer || kind() == Kind::Unsigned || kind() == Kind::Float;
    }
    [[nodiscard]] std::size_t size() const { return node().size; }

    [[nodiscard]] bool boolean() const { return node().boolean; }
    [[nodiscard]] double number() const;
    [[nodiscard]] std::string_view str() const { return tree_->Text(node().text); }
    // Its key in the object that holds it.
    [[nodiscard]] std::string_view key() const { return tree_->Text(node().key); }
    // A member of an object; empty when there is none (or this is not an object).
    [[nodiscard]] View find(std::string_view key) const;
    [[nodiscard]] bool contains(std::string_view key) const { return static_cast<bool>(find(key)); }

    // The children of an array or the members of an object, in document order.
    class Iterator {
    public:
        Iterator(const JsonTree* tree, std::uint32_t index) : tree_(tree), index_(index) {}
        View operator*() const { return {tree_, index_}; }
        Iterator& operator++() {
            index_ = tree_->nodes_[index_].end;
            return *this;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        const JsonTree* tree_;
        std::uint32_t index_;
    };
    [[nodiscard]] Iterator begin() const { return {tree_, index_ + 1}; }
    [[nodiscard]] Iterator end() const { return {tree_, node().end}; }

    // The value as the type registry reads it.
    [[nodiscard]] Json ToJson() const;

private:
    [[nodiscard]] const Node& node() const { return tree_->nodes_[index_]; }
    const JsonTree* tree_ = nullptr;
    std::uint32_t index_ = 0;
};

}  // namespace hh
