#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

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

// {"k0":0,"k1":1,...} with `keys` members.
std::string objectOfKeys(int keys) {
    std::string text = "{";
    for (int i = 0; i < keys; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    return text + "}";
}

// Key comparisons made by the objects of CountedJson, a JSON value over the same object type
// that counts what its key equality is asked.
std::int64_t keyComparisons = 0;
struct CountedEqual {
    using is_transparent = void;
    template <class A, class B>
    auto operator()(const A& a, const B& b) const -> decltype(std::equal_to<>{}(a, b)) {
        ++keyComparisons;
        return std::equal_to<>{}(a, b);
    }
};
template <class K, class V, class L, class A>
using CountedMap = IndexedOrderedMap<K, V, L, A, CountedEqual>;
using CountedJson =
    nlohmann::basic_json<CountedMap, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// Reading an object and then finding each of its keys: with a search through the members this is
// n² / 2 key comparisons (5·10⁹ for 100 000 keys); with the index it is about one a key.
TEST(Json, ObjectsOfManyKeysReadAndFindInLinearTime) {
    for (int keys : {10'000, 40'000, 100'000}) {
        SCOPED_TRACE(std::to_string(keys) + " keys");
        const std::string text = objectOfKeys(keys);
        Json j;
        std::string error;
        ASSERT_TRUE(parseJson(text, j, error)) << error;
        ASSERT_EQ(j.size(), static_cast<std::size_t>(keys));
        int i = 0;
        for (const auto& [key, value] : j.items()) {
            ASSERT_EQ(key, "k" + std::to_string(i)) << "in the order read";
            ASSERT_EQ(value, i);
            ++i;
        }
        for (i = 0; i < keys; ++i) ASSERT_EQ(j.at("k" + std::to_string(i)), i);
        EXPECT_FALSE(j.contains("k" + std::to_string(keys)));
        EXPECT_EQ(dumpJson(j), text);

        keyComparisons = 0;
        CountedJson counted = CountedJson::parse(text);
        for (i = 0; i < keys; ++i) ASSERT_EQ(counted.at("k" + std::to_string(i)), i);
        EXPECT_FALSE(counted.contains("absent"));
        EXPECT_LE(keyComparisons, 2 * keys);
        EXPECT_GE(keyComparisons, keys) << "every found key is compared once";
    }
}

// The library's own ordered map is the reference: same members, order and values, duplicate keys
// included (a key given again keeps its first place and takes the last value).
TEST(Json, ObjectsKeepTheOrderAndDuplicatesOfTheLibrarysOrderedMap) {
    std::string many = "{";
    for (int i = 0; i < 40; ++i) many += "\"k" + std::to_string(i % 25) + "\":" + std::to_string(i) + ",";
    many += "\"last\":[{\"b\":1,\"a\":2,\"b\":3}]}";
    const std::string cases[] = {
        R"({"a":1,"b":2,"a":3})",
        R"({"z":1,"y":2,"x":3,"w":4,"v":5,"u":6,"t":7,"s":8,"r":9,"z":10,"q":11})",
        many,
        R"({"":1,"\u0000":2,"":3})",
    };
    for (const std::string& text : cases) {
        Json j;
        std::string error;
        ASSERT_TRUE(parseJson(text, j, error)) << error;
        EXPECT_EQ(dumpJson(j), nlohmann::ordered_json::parse(text).dump()) << text;
    }
}

// Edits of objects below and above the indexed size, done alike on the library's ordered map:
// after each one both hold the same members in the same order, and every key is found.
TEST(Json, EditedObjectsStayFindable) {
    std::mt19937 random(7);
    Json j = Json::object();
    nlohmann::ordered_json reference = nlohmann::ordered_json::object();
    auto check = [&](int step) {
        ASSERT_EQ(j.dump(), reference.dump()) << "step " << step;
        for (const auto& [key, value] : reference.items()) ASSERT_EQ(j.at(key).get<int>(), value.get<int>()) << key;
        for (int k = 0; k < 40; ++k) {
            const std::string key = "k" + std::to_string(k);
            ASSERT_EQ(j.contains(key), reference.contains(key)) << key << " at step " << step;
        }
    };
    for (int step = 0; step < 3000; ++step) {
        const std::string key = "k" + std::to_string(random() % 40);
        const int value = static_cast<int>(random() % 1000);
        switch (random() % 8) {
            case 0:
                j.erase(key);
                reference.erase(key);
                break;
            case 1:
                if (!reference.empty()) {
                    const auto at = static_cast<std::ptrdiff_t>(random() % reference.size());
                    j.erase(std::next(j.begin(), at));
                    reference.erase(std::next(reference.begin(), at));
                }
                break;
            case 2:
                j.emplace(key, value);
                reference.emplace(key, value);
                break;
            case 3:
                if (random() % 20 == 0) {
                    j.clear();
                    reference.clear();
                }
                break;
            case 4: {
                Json copy = j;  // a copy keeps its own index
                copy[key] = value;
                j = std::move(copy);
                reference[key] = value;
                break;
            }
            default:
                j[key] = value;
                reference[key] = value;
        }
        check(step);
    }
}

}  // namespace
}  // namespace engine
