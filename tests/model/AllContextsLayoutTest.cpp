// One layout table over all fifteen contexts: counts, first and last flag with slot and mask.

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "generated/contexts/audio/AudioContext.h"
#include "generated/contexts/command/CommandContext.h"
#include "generated/contexts/database/DatabaseContext.h"
#include "generated/contexts/editorOnly/EditorOnlyContext.h"
#include "generated/contexts/gameState/GameStateContext.h"
#include "generated/contexts/input/InputContext.h"
#include "generated/contexts/map/MapContext.h"
#include "generated/contexts/menu/MenuContext.h"
#include "generated/contexts/meta/MetaContext.h"
#include "generated/contexts/mouse/MouseContext.h"
#include "generated/contexts/playerPrefs/PlayerPrefsContext.h"
#include "generated/contexts/scena/ScenaContext.h"
#include "generated/contexts/touch/TouchContext.h"
#include "generated/contexts/view/ViewContext.h"
#include "generated/game/GameContext.h"

namespace bix {
namespace {

// One flag of a context as the generated lookups number it. `index` counts through all the
// context's components, while `slot` and `mask` locate the flag among the flags alone: 32 of them
// to a slot, one bit each. For WaypointEndReached, 160 - 104 = 56, so slot 56 / 32 = 1 and bit 56
// % 32 = 24, which is mask 16777216.
struct Flag {
    std::string_view name;
    int index, slot;
    std::int32_t mask;
};

// What one context's generated code reports. `flags` is the lookup's constant and `flagInstances`
// the size of its instance array, held apart so that each is checked by itself. The macros below
// fill the fields by position, so a change of their order here must be made there too.
struct Layout {
    std::string_view context;
    int total, flags;
    std::size_t flagInstances;
    std::span<const std::string_view> names;
    Flag first, last;
};

// Gives a view of the lookup's own name table without copying it. The span drops the array's
// length from the type, so contexts of different sizes fit in one Layout array.
template <class Lookup>
std::span<const std::string_view> Names() {
    return {Lookup::componentNames.data(), Lookup::componentNames.size()};
}

// Builds the text and the three constants from the same token, so the name can't drift from the
// numbers. A flag that is renamed or gone from the context stops the build instead of failing the
// test.
#define BIX_FLAG(X, N) \
    Flag { #N, X##ComponentsLookup::N, X##FlagComponentsLookup::N##_Slot, X##FlagComponentsLookup::N##_BitMask }
// `first` and `last` are flag names without quotes, pasted into the names of the lookup constants.
#define BIX_LAYOUT(X, first, last)                                                                                \
    Layout {                                                                                                      \
#X, X##ComponentsLookup::TotalComponents, X##FlagComponentsLookup::FlagCount,                             \
            X##FlagComponentsLookup::flagComponents().size(), Names < X##ComponentsLookup>(), BIX_FLAG(X, first), \
            BIX_FLAG(X, last)                                                                                     \
    }
// A context without flags has no flag constant to paste, so both flags stay value-initialized,
// with an empty name.
#define BIX_EMPTY(X)                                                                                 \
    Layout {                                                                                         \
#X, X##ComponentsLookup::TotalComponents, X##FlagComponentsLookup::FlagCount,                \
            X##FlagComponentsLookup::flagComponents().size(), Names < X##ComponentsLookup>(), {}, {} \
    }

// Compares what the lookups report with numbers written by hand, context by context. The first and
// last flag pin both ends of the flag range, so a component added, removed or re-sorted usually
// shows as a shifted index, slot or mask.
TEST(AllContextsLayout, Anchors) {
    // Rows pair with `expected` by position alone, so both tables need the same order and the same
    // number of rows.
    const Layout actual[] = {
        BIX_EMPTY(Audio),
        BIX_LAYOUT(Command, CollisionEnter, Persistent),
        BIX_LAYOUT(Database, CameraSection, Sight),
        BIX_LAYOUT(EditorOnly, Audio, RuntimeAsset),
        BIX_LAYOUT(Game, Activate, WaypointEndReached),
        BIX_EMPTY(GameState),
        BIX_LAYOUT(Input, CollisionEnter, StartRecord),
        BIX_EMPTY(Map),
        BIX_EMPTY(Menu),
        BIX_LAYOUT(Meta, InCinematicMode, WaitForRecord),
        BIX_LAYOUT(Mouse, MouseAttack, MouseStopDefend),
        BIX_LAYOUT(PlayerPrefs, Dirty, ValidatePlayerPrefs),
        BIX_LAYOUT(Touch, TouchIsMain, TouchReleased),
        BIX_EMPTY(Scena),
        BIX_LAYOUT(View, ViewsDestroy, ViewsPreload),
    };
    // Has no context name and no instance count: the name comes from the Layout row, and the
    // instance count must equal `flags`.
    struct Expected {
        int total, flags;
        Flag first, last;
    };
    // In each row with flags the last flag's index is the total less one, as in Command: 10
    // components, Persistent at 9.
    const Expected expected[] = {
        {0, 0, {}, {}},
        {10, 3, {"CollisionEnter", 7, 0, 1}, {"Persistent", 9, 0, 4}},
        {47, 14, {"CameraSection", 33, 0, 1}, {"Sight", 46, 0, 8192}},
        {24, 11, {"Audio", 13, 0, 1}, {"RuntimeAsset", 23, 0, 1024}},
        {161, 57, {"Activate", 104, 0, 1}, {"WaypointEndReached", 160, 1, 16777216}},
        {0, 0, {}, {}},
        {31, 12, {"CollisionEnter", 19, 0, 1}, {"StartRecord", 30, 0, 2048}},
        {0, 0, {}, {}},
        {0, 0, {}, {}},
        {35, 30, {"InCinematicMode", 5, 0, 1}, {"WaitForRecord", 34, 0, 0x20000000}},
        {8, 6, {"MouseAttack", 2, 0, 1}, {"MouseStopDefend", 7, 0, 32}},
        {13, 4, {"Dirty", 9, 0, 1}, {"ValidatePlayerPrefs", 12, 0, 8}},
        {7, 4, {"TouchIsMain", 3, 0, 1}, {"TouchReleased", 6, 0, 8}},
        {3, 0, {}, {}},
        {13, 3, {"ViewsDestroy", 10, 0, 1}, {"ViewsPreload", 12, 0, 4}},
    };
    int sum = 0;
    for (std::size_t i = 0; i < std::size(actual); ++i) {
        const Layout& a = actual[i];
        const Expected& e = expected[i];
        // Names the context in each failure message, since the numbers alone don't tell which row
        // failed.
        SCOPED_TRACE(std::string(a.context));
        sum += a.total;
        EXPECT_EQ(a.total, e.total);
        EXPECT_EQ(a.flags, e.flags);
        EXPECT_EQ(a.flagInstances, static_cast<std::size_t>(e.flags));
        // An assertion, not an expectation: the names are indexed below, and a table of the wrong
        // size must end the test before that.
        ASSERT_EQ(a.names.size(), static_cast<std::size_t>(e.total));
        for (const auto& [got, want] : {std::pair{a.first, e.first}, std::pair{a.last, e.last}}) {
            // An empty name marks a row without flags, where there is no flag to compare.
            if (want.name.empty()) continue;
            EXPECT_EQ(got.index, want.index) << want.name;
            EXPECT_EQ(got.slot, want.slot) << want.name;
            EXPECT_EQ(got.mask, want.mask) << want.name;
            // Ties the index to the text: the name table must hold the flag's name at the very
            // position its constant gives.
            EXPECT_EQ(a.names[static_cast<std::size_t>(got.index)], want.name);
        }
        // The first flag follows the last data component.
        if (e.flags > 0) {
            // For Game this is 161 - 57 = 104. Together with the last flag's index it shows that
            // the flags fill the end of the range without a gap.
            EXPECT_EQ(a.first.index, e.total - e.flags);
        }
    }
    // Adds up the totals the lookups report; a class shared by several contexts counts once in
    // each of them.
    EXPECT_EQ(sum, 352);
}

// Single cases that the table's first and last flags don't reach: namespaced names, shared
// classes, flags inside the range and the instance arrays.
TEST(AllContextsLayout, Particulars) {
    // The namespaced View classes sort by namespace and keep their full name as text.
    EXPECT_EQ(ViewComponentsLookup::GameEntity, 1);
    // The constant runs the namespace and the class together and drops "Component"; the text form
    // keeps the dot and the suffix.
    EXPECT_EQ(ViewComponentsLookup::ViewsAssignedView, 2);
    EXPECT_EQ(ViewComponentsLookup::ViewsInUse, 5);
    EXPECT_EQ(ViewComponentsLookup::ViewsIView, 6);
    EXPECT_EQ(Views::InUseComponent{}.ToString(), "Views.InUseComponent");
    EXPECT_EQ(Views::InUseComponent::Descriptor.name, "Views.InUseComponent");
    // A shared class has one index per context.
    EXPECT_EQ(GameComponentsLookup::Position, 78);
    EXPECT_EQ(InputComponentsLookup::Position, 17);
    EXPECT_EQ(DatabaseComponentsLookup::Position, 29);
    // Indices start at 0, so -1 can't be mistaken for a component's place.
    EXPECT_EQ(ChangeSceneComponent::UNINITIALIZED_INDEX, -1);
    EXPECT_EQ(CommandComponentsLookup::CollisionExit, 8);
    // Second flag of Command: 8 - 7 = 1, so the mask is 1 << 1 = 2.
    EXPECT_EQ(CommandFlagComponentsLookup::CollisionExit_BitMask, 2);
    EXPECT_EQ(MetaFlagComponentsLookup::InPlayingMode_BitMask, 0x800);
    // Each context owns its flag instances, even for a shared flag class.
    EXPECT_NE(DatabaseFlagComponentsLookup::flagComponents()[DatabaseComponentsLookup::Player - 33],
              GameFlagComponentsLookup::flagComponents()[GameComponentsLookup::Player - 104]);
    // Contexts without flags pass an empty instance array.
    EXPECT_TRUE(ScenaFlagComponentsLookup::flagComponents().empty());
    ScenaContext scena;
    // An entity's component count includes data components, so it is 3 here although Scena has no
    // flags.
    EXPECT_EQ(scena.CreateEntity()->totalComponents(), 3);
    AudioContext audio;
    // A context with no components at all must still be able to create entities.
    EXPECT_EQ(audio.CreateEntity()->totalComponents(), 0);
}

}  // namespace
}  // namespace bix
