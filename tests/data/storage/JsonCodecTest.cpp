/*
 * Sends values out through WriteJsonText, back through ParseBoundedJson and into typed objects
 * through ReadJsonValue, and compares text or fields at the end. The two local structs describe
 * themselves by a fields template that hands a visitor each key with a reference to its member, so
 * one description serves both directions and sets the key order. Failures come back as false with
 * a message in the error string.
 */
#include "data/storage/JsonCodec.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Vector.h"
#include "model/types/EditorFileReference.h"

namespace bix {
namespace {

struct Inner {
    float Weight = 0;
    template <class V>
    void fields(V& v) {
        v("Weight", Weight);
    }
};

// Declared but not defined here, so the codec must handle a pointer to it without the type's size
// or members.
struct Interface;

struct Everything {
    int Count = 0;
    std::string Name = "none";
    engine::Vec3 At;
    std::vector<Inner> Items;
    std::optional<Inner> Maybe;
    std::shared_ptr<std::vector<engine::Vec2>> Shared;
    // Written as {} even when null, unlike the empty Maybe and Shared, which become null.
    Interface* Held = nullptr;
    template <class V>
    void fields(V& v) {
        v("Count", Count);
        v("Name", Name);
        v("At", At);
        v("Items", Items);
        v("Maybe", Maybe);
        v("Shared", Shared);
        v("Held", Held);
    }
};

TEST(JsonCodecTest, EveryKindWritesAndReadsBack) {
    Everything e;
    e.Count = 3;
    // 0.1f widened to double would print as 0.10000000149011612; the expected 0.1 asks for the
    // shortest text that still gives the same float.
    e.At = {1.5f, 0.1f, -2};
    e.Items = {{0.25f}};
    e.Maybe = Inner{1};
    e.Shared = std::make_shared<std::vector<engine::Vec2>>(std::vector<engine::Vec2>{{1, 2}});
    const std::string text = WriteJsonText(e);
    EXPECT_EQ(text, R"({"Count":3,"Name":"none","At":{"x":1.5,"y":0.1,"z":-2.0},"Items":[{"Weight":0.25}],)"
                    R"("Maybe":{"Weight":1.0},"Shared":[{"x":1.0,"y":2.0}],"Held":{}})");
    Json json;
    std::string error;
    ASSERT_TRUE(ParseBoundedJson(text, json, error));
    Everything back;
    ASSERT_TRUE(ReadJsonValue(json, back, error)) << error;
    // Comparing the two texts covers all the fields at once, as Everything defines no equality.
    EXPECT_EQ(WriteJsonText(back), text);
    EXPECT_EQ(
        WriteJsonText(Everything{}),
        R"({"Count":0,"Name":"none","At":{"x":0.0,"y":0.0,"z":0.0},"Items":[],"Maybe":null,"Shared":null,"Held":{}})");
}

TEST(JsonCodecTest, AnAssetReferenceKeepsItsFieldOrder) {
    const EditorFileReference reference{"Soldier", "Assets/Soldier.prefab", "9f1c", 42};
    const std::string text = WriteJsonText(reference);
    EXPECT_EQ(text, R"({"Name":"Soldier","Path":"Assets/Soldier.prefab","GUID":"9f1c","LocalIdentifier":42})");
    Json json;
    std::string error;
    ASSERT_TRUE(ParseBoundedJson(text, json, error));
    EditorFileReference back;
    ASSERT_TRUE(ReadJsonValue(json, back, error));
    EXPECT_EQ(back.Name, "Soldier");
    EXPECT_EQ(back, reference);
}

TEST(JsonCodecTest, AValueOfTheWrongKindFailsTheWholeReadWithItsPlace) {
    // The place is built from the outside in, with items counted from 0: in the second case item 0
    // reads well and item 1 fails.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"Count":"3"})", "field 'Count' expects a whole number, not a string"},
        {R"({"Items":[{"Weight":1},{"Weight":true}]})", "field 'Items' item 1 field 'Weight' expects a number"},
        {R"({"Maybe":[]})", "field 'Maybe' expects an object, not an array"},
        {R"({"Held":3})", "field 'Held' expects an object, not a number"},
        {R"({"At":{"x":"a"}})", "field 'At' key 'x' expects a number"},
        {R"([])", "expects an object, not an array"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        Json json;
        std::string error;
        ASSERT_TRUE(ParseBoundedJson(text, json, error));
        Everything e;
        EXPECT_FALSE(ReadJsonValue(json, e, error));
        // rfind with position 0 can match only at the start, so the message may go on after the
        // expected part.
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
}

TEST(JsonCodecTest, TextBeyondTheBoundsIsRefusedBeforeItIsParsed) {
    // In order: bytes, nesting depth, items in an array, keys in an object. The refused texts pass
    // a limit by one (65 spaces, 4 brackets, 5 items, 3 keys), except the last, which is within
    // them and fails in the parser.
    const JsonLimits small{64, 3, 4, 2};
    const std::pair<std::string, const char*> cases[] = {
        {std::string(65, ' '), "is larger than 64 bytes"},
        {"[[[[]]]]", "nested deeper than 3 levels"},
        {"[1,2,3,4,5]", "holds an array of more than 4 items"},
        {R"({"a":1,"b":2,"c":3})", "holds an object of more than 2 keys"},
        {R"([[1,{"b":1,"c":2,"d":3}]])", "holds an object of more than 2 keys"},
        {"[1,2", "[json.exception.parse_error"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        Json json;
        std::string error;
        EXPECT_FALSE(ParseBoundedJson(text, json, error, small));
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
    // Brackets and separators inside strings do not count.
    Json json;
    std::string error;
    // The escaped quote must not end the string, or the brackets after it would count as nesting.
    EXPECT_TRUE(ParseBoundedJson(R"(["[[[[,,,,\"]]"])", json, error, small)) << error;
}

}  // namespace
}  // namespace bix
