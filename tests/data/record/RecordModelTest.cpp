/*
 * Checks the recording data model at three points: playback of stored random values, the JSON form
 * of a recorded game, and the marker objects that classes carry in a static Markers array. A
 * component change is taken from a live entity, put into an entry and then into a record, written
 * as text, parsed and written again, so the exact text is part of the contract. The marker tests
 * go from a class to its array through MarkersOf, and then check which defaults the constructors
 * fill in.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "data/record/GamePlayRecord.h"
#include "data/record/RecordMarkers.h"
#include "data/record/RecordSystems.h"
#include "generated/Contexts.h"
#include "generated/contexts/input/InputContext.h"

namespace bix {
namespace {

// Floats and ints have separate cursors: the int read between the two float reads does not skip a
// float.
TEST(RecordableRandomTest, GivesTheStoredValuesInOrderAndRefusesToReadPastThem) {
    RecordableRandom random;
    random.FloatValues = {0.5f, 0.25f};
    random.IntValues = {7};
    EXPECT_EQ(random.NextFloat(), 0.5f);
    EXPECT_EQ(random.NextInt(), 7);
    EXPECT_EQ(random.NextFloat(), 0.25f);
    EXPECT_THROW(random.NextFloat(), std::out_of_range);
    EXPECT_THROW(random.NextInt(), std::out_of_range);
    // The refused reads above leave the cursors alone, so they still equal the number of values
    // handed out: two floats and one int.
    EXPECT_EQ(random.floatIndex, 2);
    EXPECT_EQ(random.intIndex, 1);
    EXPECT_THROW(RecordableRandom{}.NextInt(), std::out_of_range);
}

TEST(GamePlayRecordTest, ARecordOfComponentChangesWritesAndReadsBack) {
    GamePlayRecord empty;
    EXPECT_FALSE(empty.Random.has_value());
    EXPECT_FALSE(empty.Entries.has_value());
    EXPECT_EQ(WriteJsonText(empty), R"({"Random":null,"Entries":null})");

    GameContext game;
    // Takes creation index 0, so that the entity under test gets 1 and cannot be mistaken for a
    // default of zero.
    game.CreateEntity();
    GameEntity* entity = game.CreateEntity();
    entity->AddHealth(2.5f);
    GamePlayRecordEntry entry;
    EXPECT_TRUE(entry.ComponentsAdded.empty() && entry.ComponentsReplaced.empty() && entry.ComponentsRemoved.empty());
    entry.Frame = 12;
    // Has to print as 0.016. Widened to double and printed in full it would read
    // 0.01600000075995922 and fail the text comparison below.
    entry.DeltaTime = 0.016f;
    entry.ComponentsAdded.emplace_back(*entity, GameComponentsLookup::Health, *entity->health());
    EXPECT_EQ(entry.ComponentsAdded[0].EntityCreationIndex, 1);
    // The same 20 appears as "e" in the expected JSON, so a change in component numbering alters
    // the stored text as well.
    EXPECT_EQ(entry.ComponentsAdded[0].ComponentID(), 20);

    GamePlayRecord record;
    record.Random = RecordableRandom{};
    record.Random->IntValues = {3};
    record.Entries = std::vector<GamePlayRecordEntry>{entry};
    const std::string text = WriteJsonText(record);
    // The component travels as JSON inside a string, which is why the quotes within "f" are
    // escaped. An optional that is set writes its object even when a list in it is empty, unlike
    // the null of the empty record.
    EXPECT_EQ(text, R"({"Random":{"FloatValues":[],"IntValues":[3]},"Entries":[{"Frame":12,"DeltaTime":0.016,)"
                    R"("ComponentsAdded":[{"e":20,"f":"{\"Health\":2.5}","EntityCreationIndex":1}],)"
                    R"("ComponentsReplaced":[],"ComponentsRemoved":[]}]})");
    Json json;
    std::string error;
    ASSERT_TRUE(ParseBoundedJson(text, json, error));
    GamePlayRecord back;
    ASSERT_TRUE(ReadJsonValue(json, back, error)) << error;
    EXPECT_EQ(WriteJsonText(back), text);
    // A wrong type deep inside must fail the whole read, and the message must give the path down
    // to it, with items counted from 0.
    ASSERT_TRUE(ParseBoundedJson(R"({"Entries":[{"ComponentsAdded":[{"EntityCreationIndex":"x"}]}]})", json, error));
    EXPECT_FALSE(ReadJsonValue(json, back, error));
    EXPECT_EQ(error,
              "field 'Entries' item 0 field 'ComponentsAdded' item 0 field 'EntityCreationIndex' expects a whole "
              "number, not a string");
}

TEST(RecordSystemsTest, TheShellsExistAndMainInputIsAlwaysActive) {
    Contexts contexts;
    // The system hands back the very Contexts it was built with, not a copy, so contexts is
    // declared first and outlives it.
    WaitForRecordSystem wait(contexts);
    EXPECT_EQ(&wait.contexts(), &contexts);
    EXPECT_TRUE(PlaybackExtension::IsMainInputActive());
}

// Annotated classes as later systems carry their markers.
struct ContactLike {
    static inline const Marker Markers[] = {ContactSystemAttribute()};
};
struct ValidatedTwice {
    // Two markers of one type are both kept, and MarkersOf returns them in array order: camera,
    // then player.
    static inline const Marker Markers[] = {InjectValidatorAttribute(CameraComponent::Descriptor),
                                            InjectValidatorAttribute(PlayerComponent::Descriptor)};
};
struct Coloured {
    static inline const Marker Markers[] = {InjectPlayerColorChangedEventAttribute()};
};
struct Plain {};

TEST(RecordMarkersTest, EachClassCanBeAskedForItsMarkers) {
    EXPECT_TRUE(MarkersOf<Plain>().empty());
    ASSERT_EQ(MarkersOf<ContactLike>().size(), 1u);
    const auto contact = MarkersOf<ContactSystemAttribute, ContactLike>();
    ASSERT_EQ(contact.size(), 1u);
    EXPECT_EQ(contact[0].FilterType, RequireContactEntityEnum::Both);
    EXPECT_EQ(contact[0].InjectType, ContactTypeEnum::Enter);
    EXPECT_EQ(contact[0].ContextType, std::type_index(typeid(GameContext)));
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_TRUE((MarkersOf<InjectValidatorAttribute, ContactLike>().empty()));

    const auto validators = MarkersOf<InjectValidatorAttribute, ValidatedTwice>();
    ASSERT_EQ(validators.size(), 2u);
    EXPECT_EQ(validators[0].ComponentType, &CameraComponent::Descriptor);
    EXPECT_EQ(validators[1].ComponentType, &PlayerComponent::Descriptor);
    EXPECT_EQ(validators[1].InjectType, InjectTypeEnum::Both);
    EXPECT_EQ((MarkersOf<InjectPlayerColorChangedEventAttribute, Coloured>().size()), 1u);
}

TEST(RecordMarkersTest, ConstructorsSetTheDefaultsThenTheGivenValues) {
    const ContactSystemAttribute exit(ContactTypeEnum::Exit, typeid(InputContext));
    EXPECT_EQ(exit.FilterType, RequireContactEntityEnum::Both);
    EXPECT_EQ(exit.InjectType, ContactTypeEnum::Exit);
    EXPECT_EQ(exit.ContextType, std::type_index(typeid(InputContext)));
    EXPECT_EQ(ContactSystemAttribute(ContactTypeEnum::Exit).ContextType, std::type_index(typeid(GameContext)));
    const InjectValidatorAttribute removed(PlayerComponent::Descriptor, InjectTypeEnum::Remove);
    EXPECT_EQ(removed.InjectType, InjectTypeEnum::Remove);
    EXPECT_EQ(removed.ContextType, std::type_index(typeid(GameContext)));
    EXPECT_EQ(
        InjectValidatorAttribute(PlayerComponent::Descriptor, InjectTypeEnum::Added, typeid(InputContext)).ContextType,
        std::type_index(typeid(InputContext)));
}

}  // namespace
}  // namespace bix
