/*
 * Checks the dictionary and generic helpers on small ordered maps, where the expected results can
 * be written out in full. The cases follow a key collision through the adding and merging helpers,
 * then look up options with a fallback table, then run searches that find something, find nothing
 * or get no dictionary. The last cases follow a reference to an engine object past the object's
 * destruction.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/extensions/DictionaryExtension.h"

namespace bix {
namespace {

using Dict = std::map<std::string, int>;
using DictionaryExtension::OnKeyCollision;

TEST(DictionaryExtensionTest, AddOrSkipSetAndCombine) {
    Dict d{{"a", 1}};
    DictionaryExtension::AddOrSkip(d, std::string("a"), 2);
    EXPECT_EQ(d.at("a"), 1);
    DictionaryExtension::Set(d, std::string("a"), 3);
    EXPECT_EQ(d.at("a"), 3);

    DictionaryExtension::ActionTable actions;
    std::vector<int> calls;
    // Combining under a key that is already there chains the actions, so one call of the entry
    // runs both in the order they were added.
    DictionaryExtension::AddOrCombine(actions, "k", [&] { calls.push_back(1); });
    DictionaryExtension::AddOrCombine(actions, "k", [&] { calls.push_back(2); });
    actions.at("k")();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST(DictionaryExtensionTest, AppendMergesIntoANewDictionary) {
    const Dict d{{"a", 1}};
    // Without a collision mode the existing value wins: "a" stays 1 and just "b" is added.
    EXPECT_EQ(DictionaryExtension::Append(d, {{"a", 2}, {"b", 3}}), (Dict{{"a", 1}, {"b", 3}}));
    EXPECT_EQ(DictionaryExtension::Append(d, OnKeyCollision::Overwrite, {{"a", 2}, {"b", 3}}),
              (Dict{{"a", 2}, {"b", 3}}));
    EXPECT_EQ(DictionaryExtension::Append(d, Dict{{"a", 5}, {"c", 6}}, OnKeyCollision::Overwrite),
              (Dict{{"a", 5}, {"c", 6}}));
    EXPECT_EQ(DictionaryExtension::Append(d, Dict{{"a", 5}, {"c", 6}}), (Dict{{"a", 1}, {"c", 6}}));
    // The merges above returned new dictionaries; the source must still hold its single entry.
    EXPECT_EQ(d, (Dict{{"a", 1}}));
}

TEST(DictionaryExtensionTest, OptionLookups) {
    const DictionaryExtension::OptionTable options{{"both", 1}, {"mine", std::string("x")}};
    const DictionaryExtension::OptionTable defaults{{"both", 2}, {"theirs", 3.5f}};
    EXPECT_EQ(std::any_cast<int>(*DictionaryExtension::GetBaseObject(options, "both", &defaults)), 1);
    EXPECT_EQ(std::any_cast<float>(*DictionaryExtension::GetBaseObject(options, "theirs", &defaults)), 3.5f);
    EXPECT_EQ(DictionaryExtension::GetBaseObject(options, "none"), nullptr);
    // A missing key gives a null pointer when no defaults are passed, but throws when a defaults
    // table was passed and lacks the key too.
    EXPECT_THROW(DictionaryExtension::GetBaseObject(options, "none", &defaults), std::out_of_range);
    EXPECT_EQ(DictionaryExtension::GetTypeArg<std::string>(options, "mine"), "x");
    EXPECT_FALSE(DictionaryExtension::GetTypeArg<int>(options, "none").has_value());
    // A missing key yields an empty optional, while a present key of another type is an error:
    // "mine" holds a string, not an int.
    EXPECT_THROW(DictionaryExtension::GetTypeArg<int>(options, "mine"), std::bad_any_cast);
}

TEST(DictionaryExtensionTest, SearchesAndMax) {
    const Dict d{{"a", 1}, {"b", 2}, {"c", 3}};
    const auto odd = [](const auto& entry) { return entry.second % 2 == 1; };
    EXPECT_EQ(DictionaryExtension::FindAll(d, odd), (Dict{{"a", 1}, {"c", 3}}));
    EXPECT_EQ(DictionaryExtension::FindAllValue(d, odd), (std::vector<int>{1, 3}));
    EXPECT_EQ(DictionaryExtension::FindAllValue(d, [](int v) { return v > 1; }), (std::vector<int>{2, 3}));
    // A typed pointer is needed here, since a bare nullptr would not tell the template which
    // dictionary type is meant.
    const Dict* absent = nullptr;
    EXPECT_THROW(DictionaryExtension::FindAll(absent, odd), std::invalid_argument);
    // No match returns the value type's default, so for ints a result of 0 cannot be told apart
    // from a stored 0.
    EXPECT_EQ(DictionaryExtension::FindValue(d, [](int v) { return v > 5; }), 0);
    EXPECT_EQ(DictionaryExtension::FindValue(d, [](int v) { return v > 1; }), 2);
    EXPECT_FALSE(DictionaryExtension::AnyValue(Dict{}, [](int) { return true; }));
    EXPECT_TRUE(DictionaryExtension::AnyValue(d, [](int v) { return v == 3; }));

    const std::vector<std::pair<int, char>> keyed{{2, 'a'}, {7, 'b'}, {7, 'c'}};
    // Two entries share the highest key 7; the earlier one, 'b', is kept.
    EXPECT_EQ(DictionaryExtension::Max(keyed, [](const auto& p) { return p.first; }).second, 'b');
    EXPECT_EQ(DictionaryExtension::Max(std::vector<int>{}, [](int v) { return v; }), 0);
}

TEST(GenericExtensionTest, AfterAndPrintIsNull) {
    int value = 1;
    GenericExtension::After(value, [](int& v) { v = 5; });
    EXPECT_EQ(value, 5);
    const int* absent = nullptr;
    EXPECT_STREQ(GenericExtension::PrintIsNull(absent), "null");
    EXPECT_STREQ(GenericExtension::PrintIsNull(&value), "not null");
}

// Gives NameOrNull a fixed name to report while the object is alive.
class NamedObject : public engine::EngineObject {
public:
    std::string_view logName() const override { return "Marker"; }
};

TEST(GenericExtensionTest, NameOrNullOfLiveAndDestroyedObjects) {
    auto object = std::make_unique<NamedObject>();
    const engine::Ref<NamedObject> ref(object.get());
    EXPECT_EQ(GenericExtension::NameOrNull(ref), "Marker");
    // The reference outlives its object on purpose: it must then read as null, just like the one
    // below that was never bound.
    object.reset();
    EXPECT_EQ(GenericExtension::NameOrNull(ref), "null");
    EXPECT_EQ(GenericExtension::NameOrNull(engine::Ref<NamedObject>()), "null");
}

}  // namespace
}  // namespace bix
