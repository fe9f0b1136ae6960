// Anchors of the Game context's layout: a sort or mask fault in the generator moves one of them.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "generated/game/GameComponents.h"
#include "generated/game/GameComponentsLookup.h"

namespace bix {
namespace {

using L = GameComponentsLookup;
using F = GameFlagComponentsLookup;

// Pins the generated numbering of the Game components: block sizes, sort order, the slot and mask
// of flags, names and shared instances. Indices 0 to 103 are data and 104 to 160 flags, 104 + 57 =
// 161 in all. Each block is sorted by itself, and a flag's bit follows from its place in the flag
// block, so adding or renaming a component can shift the indices, slots and masks behind it. The
// literal numbers here, and the event texts of the other tests that quote an index, then have to
// change together.
TEST(GameLayout, CountsAndBlocks) {
    EXPECT_EQ(L::TotalComponents, 161);
    EXPECT_EQ(F::FlagCount, 57);
    EXPECT_EQ(F::flagComponents().size(), 57u);
    // Data block 0..103, flag block 104..160.
    EXPECT_EQ(L::XRange, 103);
    EXPECT_EQ(L::Activate, 104);
    EXPECT_EQ(L::WaypointEndReached, 160);
}

TEST(GameLayout, CaseBlindFullNameOrder) {
    struct Pair {
        int before, after;
        const char* why;
    };
    const Pair pairs[] = {
        {L::AttackingListener, L::AttackProjectile, "'i' and 'P' compare without case"},
        {L::DamagedRemovedListener, L::DamageReduction, "'DamagedR' before 'DamageR'"},
        {L::AlienBossVisionFollowingPlayer, L::Alien, "the suffix takes part: AlienBoss...Component < AlienComponent"},
        {L::Explosion, L::GameAnyAssetListener, "listeners sort under their context prefix"},
        {L::GameMovementInputListener, L::GameObject, "GameObject sits among the Game* listeners"},
        {L::GameObject, L::GamePhysics2DBodyListener, "GameObject sits among the Game* listeners"},
        {L::GamePositionListener, L::GravityScale, "the Game* run ends before GravityScale"},
    };
    for (const Pair& p : pairs) {
        // Asking for direct neighbours is stricter than asking for order: it also fails when
        // another component slips in between.
        EXPECT_EQ(p.after, p.before + 1) << p.why;
    }
    EXPECT_EQ(L::AttackingListener, 8);
    EXPECT_EQ(L::AttackProjectile, 9);
    // Alien and AlienBoss are flags, so they sort inside the flag block;
    // AlienBossVisionFollowingPlayer takes 108, just before Alien at 109.
    EXPECT_EQ(L::AlienBoss, 106);
    EXPECT_EQ(L::Alien, 109);
    EXPECT_EQ(L::GameAnyAssetListener, 37);
    EXPECT_EQ(L::GameObject, 45);
    EXPECT_EQ(L::GamePositionListener, 47);
    EXPECT_EQ(L::Position, 78);
}

TEST(GameLayout, SlotsAndMasks) {
    struct Flag {
        const char* name;
        int index, slot;
        std::int32_t mask;
        int expectedIndex, expectedSlot;
        // The expected mask is wider than the real one so that the sign bit can be written as a
        // plain negative number; the comparison widens the 32-bit mask and keeps its sign.
        std::int64_t expectedMask;
    };
    // With n = index - 104, the slot is n / 32 and the bit n % 32. WaypointEndReached: 160 - 104 =
    // 56, so slot 1, bit 24, mask 16777216. InRange and InVisibilityRange sit on either side of
    // the word boundary, n = 31 and n = 32.
    const Flag flags[] = {
        {"Activate", L::Activate, F::Activate_Slot, F::Activate_BitMask, 104, 0, 1},
        {"InRange (sign bit)", L::InRange, F::InRange_Slot, F::InRange_BitMask, 135, 0, -2147483648LL},
        {"InVisibilityRange", L::InVisibilityRange, F::InVisibilityRange_Slot, F::InVisibilityRange_BitMask, 136, 1, 1},
        {"Landed", L::Landed, F::Landed_Slot, F::Landed_BitMask, 138, 1, 4},
        {"Player", L::Player, F::Player_Slot, F::Player_BitMask, 150, 1, 0x4000},
        {"Clicked", L::Clicked, F::Clicked_Slot, F::Clicked_BitMask, 118, 0, 0x4000},
        {"WaypointEndReached", L::WaypointEndReached, F::WaypointEndReached_Slot, F::WaypointEndReached_BitMask, 160, 1,
         16777216},
    };
    for (const Flag& f : flags) {
        EXPECT_EQ(f.index, f.expectedIndex) << f.name;
        EXPECT_EQ(f.slot, f.expectedSlot) << f.name;
        EXPECT_EQ(f.mask, f.expectedMask) << f.name;
    }
}

TEST(GameLayout, NamesTypesAndSharedFlagInstances) {
    EXPECT_EQ(L::componentNames[L::Asset], "Asset");
    EXPECT_EQ(L::componentNames[L::Position], "Position");
    EXPECT_EQ(L::componentNames[L::Landed], "Landed");
    EXPECT_EQ(L::componentNames[0], "ActivateRemovedListener");
    // A set drops duplicates, so a size of 161 means that no two components share a name.
    std::set<std::string_view> distinct(L::componentNames.begin(), L::componentNames.end());
    EXPECT_EQ(distinct.size(), 161u);
    std::set<const ComponentType*> types(L::componentTypes.begin(), L::componentTypes.end());
    EXPECT_EQ(types.size(), 161u);
    // A single null would count as one distinct type and pass the size check, so it is ruled out
    // separately.
    EXPECT_EQ(types.count(nullptr), 0u);

    // Element k of flagComponents is the instance of the flag at index 104 + k, the same every call.
    auto flags = F::flagComponents();
    // The cast succeeds only if the object really is a LandedComponent, so this ties the instance
    // to its position and not just to a name.
    EXPECT_NE(dynamic_cast<LandedComponent*>(flags[L::Landed - 104]), nullptr);
    EXPECT_EQ(flags[34], flags[L::Landed - 104]);
    EXPECT_EQ(F::flagComponents()[34], flags[34]);
    // The last element is 160 - 104 = 56, the final flag.
    EXPECT_NE(dynamic_cast<WaypointEndReachedComponent*>(flags.back()), nullptr);
}

}  // namespace
}  // namespace bix
