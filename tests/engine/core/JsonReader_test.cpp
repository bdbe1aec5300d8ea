// One nesting limit for every reader of JSON: the exact bound, where the refusal points, and that
// comments and strings holding brackets do not count.

#include "engine/core/JsonReader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneManager.h"

namespace hh {
namespace {

std::string Nested(int levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

TEST(JsonReader, RefusesNestingPastTheLimitAtTheBracketThatWentTooDeep) {
    struct Case {
        const char* what;
        std::string text;
        int limit;
        const char* refusal;  // null when the text is read
    };
    const Case cases[] = {
        {"at the limit", Nested(kMaxJsonNesting), kMaxJsonNesting, nullptr},
        {"one past the limit", Nested(kMaxJsonNesting + 1), kMaxJsonNesting,
         "line 1, column 129: nesting deeper than 128 levels"},
        {"objects count as arrays do", R"({"a": {"b": [1]}})", 2, "line 1, column 13"},
        {"brackets in strings and comments", R"(/* "[[[ */ ["[[[[", // ]]]]
            "]]]"])",
         1, nullptr},
        {"a quote inside a comment", "/*\"*/" + Nested(20000), 32, "line 1, column 38"},
        {"position on a later line", "{\n  \"deep\": [[1]]\n}", 2, "line 2, column 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.refusal) {
            EXPECT_NO_THROW(ParseJson(c.text, c.limit));
            continue;
        }
        try {
            ParseJson(c.text, c.limit);
            ADD_FAILURE() << "read";
        } catch (const JsonNestingError& e) {
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
            EXPECT_EQ(e.limit, c.limit);
        }
    }
    // Other syntax errors stay what they were; a number beyond a double is one of them.
    EXPECT_THROW(ParseJson("[1,"), Json::parse_error);
    EXPECT_THROW(ParseJson("[2e888]"), Json::parse_error);
}

TEST(JsonReader, BuildSettingsRefuseDeepSettingsWithOneLine) {
    BuildSettings settings;
    std::string error;
    EXPECT_FALSE(
        BuildSettings::Parse(R"({"settings": {"x": )" + Nested(6000) + "}}", "build.json", settings, error));
    EXPECT_EQ(error, "build.json: JSON syntax error at line 1, column 146: nesting deeper than 128 levels");
    EXPECT_FALSE(BuildSettings::Parse(R"({"settings": {"x": 2e888}})", "build.json", settings, error));
    EXPECT_NE(error.find("number out of range: 2e888"), std::string::npos) << error;
}

}  // namespace
}  // namespace hh
