#include <gtest/gtest.h>

#include <string>

#include "engine/core/Json.h"

namespace engine {
namespace {

// The reader as it was before the depth check moved out of the parser's callback: what it takes,
// refuses and says is the standard for parseJson.
bool callbackParse(const std::string& text, Json& out, std::string& error, int maxDepth) {
    struct TooDeep {};
    try {
        Json::parser_callback_t limit = [&](int depth, Json::parse_event_t, Json&) {
            if (depth > maxDepth) throw TooDeep{};
            return true;
        };
        out = Json::parse(text.begin(), text.end(), limit, true, false);
        return true;
    } catch (const TooDeep&) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
    }
    out = Json();
    return false;
}

std::string nested(int levels, const std::string& inner, char open = '[', char close = ']') {
    return std::string(static_cast<std::size_t>(levels), open) + inner +
           std::string(static_cast<std::size_t>(levels), close);
}

// {"k":{"k":...1...}} with `levels` objects.
std::string nestedObjects(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "{\"k\":";
    return text + "1" + std::string(static_cast<std::size_t>(levels), '}');
}

TEST(Json, DepthAndStrictnessMatchTheCallbackReader) {
    struct Case {
        const char* name;
        std::string text;
        int maxDepth;
    };
    const Case cases[] = {
        {"scalar at the top", "5", 0},
        {"scalar one level down, limit 0", "[5]", 0},
        {"empty array at the limit", "[]", 0},
        {"empty arrays 65 deep", nested(65, ""), 64},
        {"empty arrays 66 deep", nested(66, ""), 64},
        {"number 64 deep", nested(64, "1"), 64},
        {"number 65 deep", nested(65, "1"), 64},
        {"key at the limit", nested(63, "{\"a\":1}"), 64},
        {"key past the limit", nested(64, "{\"a\":1}"), 64},
        {"empty object past arrays", nested(64, "{}"), 64},
        {"deep after a later sibling", "[1,[[[2]]],3]", 3},
        {"syntax error before the deep part", "[1 2" + nested(80, ""), 64},
        {"deep part before a syntax error", nested(80, "") + "x", 64},
        {"trailing text", "{\"a\":1} x", 64},
        {"comment refused", "/* c */ {}", 64},
        {"unclosed", nested(10, "", '[', ' '), 64},
        {"empty text", "", 64},
        {"duplicate keys keep the last value", R"({"a":1,"b":2,"a":3})", 64},
        {"objects in an array", R"([{},{"x":[1,{"y":null}]},true,"s",-1,2.5])", 64},
        {"bad escape", R"(["\q"])", 64},
        {"objects 64 deep", nestedObjects(64), 64},
        {"objects 65 deep", nestedObjects(65), 64},
    };
    for (const Case& c : cases) {
        Json expected, got;
        std::string expectedError, gotError;
        const bool ok = callbackParse(c.text, expected, expectedError, c.maxDepth);
        EXPECT_EQ(parseJson(c.text, got, gotError, c.maxDepth), ok) << c.name;
        EXPECT_EQ(gotError, expectedError) << c.name;
        EXPECT_EQ(dumpJson(got), dumpJson(expected)) << c.name;
    }
}

TEST(Json, TooDeepIsSaidInPlainWords) {
    Json j = Json::array();
    std::string error;
    EXPECT_FALSE(parseJson(nested(65, "0"), j, error));
    EXPECT_EQ(error, "nested deeper than 64 levels");
    EXPECT_TRUE(j.is_null());  // the output is reset on failure
    EXPECT_TRUE(parseJson(nested(64, "0"), j, error));
}

TEST(Json, LongArraysOfObjectsReadWhole) {
    std::string text = "[";
    for (int i = 0; i < 50000; ++i) text += i ? ",{\"i\":" + std::to_string(i) + "}" : "{\"i\":0}";
    text += "]";
    Json j;
    std::string error;
    ASSERT_TRUE(parseJson(text, j, error)) << error;
    ASSERT_EQ(j.size(), 50000u);
    EXPECT_EQ(j[49999]["i"], 49999);
}

}  // namespace
}  // namespace engine
