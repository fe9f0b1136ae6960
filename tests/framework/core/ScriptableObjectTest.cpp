/*
 * Checks that a settings type is filled from the JSON record named after it, or keeps its member
 * initialisers when there is no record. The stored instance is static per type, so SetUp resets
 * both types before each test and the first request in a test decides what later requests return.
 * Records are written through the harness before that first request, because a stored instance is
 * not loaded again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/testing/Harness.h"
#include "framework/core/ScriptableObjectBase.h"

namespace bix {
namespace {

struct GameSettings : ScriptableObjectBase<GameSettings> {
    float Volume = 1.0f;
    int Level = 0;
    // Pairs each member with its key in the record. A key the record leaves out keeps the
    // initialiser, so renaming a string here would silently stop that value from loading.
    template <class V>
    void fields(V& v) {
        v("Volume", Volume);
        v("Level", Level);
    }
};

struct AbsentSettings : ScriptableObjectBase<AbsentSettings> {
    int Value = 7;
    template <class V>
    void fields(V& v) {
        v("Value", Value);
    }
};

class ScriptableObjectTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        GameSettings::ResetForTests();
        AbsentSettings::ResetForTests();
    }
};

TEST_F(ScriptableObjectTest, TheRecordNamedAfterItsTypeIsLoadedOnce) {
    harness.writeResource("GameSettings.rec.json",
                          R"({"kind":"record","type":"GameSettings","fields":{"Volume":0.25,"Level":3}})");
    EXPECT_TRUE(GameSettings::ScenaObjectExists());
    GameSettings* settings = GameSettings::Instance();
    ASSERT_NE(settings, nullptr);
    EXPECT_FLOAT_EQ(settings->Volume, 0.25f);
    EXPECT_EQ(settings->Level, 3);
    EXPECT_EQ(GameSettings::Instance(), settings);
    EXPECT_TRUE(GameSettings::hasInstance);
}

TEST_F(ScriptableObjectTest, WithoutARecordTheSameEmptyOneServesEveryCall) {
    EXPECT_FALSE(AbsentSettings::ScenaObjectExists());
    AbsentSettings::Preload();
    AbsentSettings* made = AbsentSettings::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Value, 7);
    EXPECT_EQ(AbsentSettings::Instance(), made);
    // Having no record is a normal case, so falling back to defaults must not log an error.
    EXPECT_EQ(log().count(engine::LogLevel::Error), 0);

    // The setter replaces the record; it is not loaded again.
    auto replacement = std::make_shared<AbsentSettings>();
    replacement->Value = 9;
    AbsentSettings::Instance(replacement);
    EXPECT_EQ(AbsentSettings::Instance()->Value, 9);
}

TEST_F(ScriptableObjectTest, HelperLoadsUnderAGivenName) {
    harness.writeResource("Configs/Hard.rec.json", R"({"kind":"record","type":"GameSettings","fields":{"Level":9}})");
    EXPECT_TRUE(ScriptableObjectHelper::ScenaObjectExists<GameSettings>("Configs/Hard"));
    EXPECT_EQ(ScriptableObjectHelper::CreateOrLoadInstance<GameSettings>("Configs/Hard")->Level, 9);
    // No record exists under this name, so a default object comes back with Level 0 instead of
    // null.
    EXPECT_EQ(ScriptableObjectHelper::CreateOrLoadInstance<GameSettings>("Configs/Easy")->Level, 0);
}

}  // namespace
}  // namespace bix
