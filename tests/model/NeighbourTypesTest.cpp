/*
 * Pins the value semantics of two small model types. File references are compared field by field,
 * through every comparison form and both hashes, and are then put in a hash set, where equality
 * and hash have to agree. The enum part builds up one mask step by step and checks that its values
 * occupy separate bits.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "model/types/EditorFileReference.h"
#include "model/types/Enums.h"
#include "model/types/Interfaces.h"
#include "model/types/SceneRefs.h"

namespace bix {
namespace {

TEST(EditorFileReference, EqualityIgnoresTheDisplayName) {
    const EditorFileReference base{"Soldier", "Assets/Soldier.prefab", "9f1c", 42};
    struct Case {
        const char* what;
        EditorFileReference other;
        bool equal;
    };
    // Each row after the first changes a single field of base, so a failing row names the field
    // that equality treats wrongly.
    const Case cases[] = {
        {"same", base, true},
        {"other name", {"Renamed", base.Path, base.GUID, base.LocalIdentifier}, true},
        {"other path", {base.Name, "Assets/Other.prefab", base.GUID, base.LocalIdentifier}, false},
        {"other guid", {base.Name, base.Path, "9f1d", base.LocalIdentifier}, false},
        {"other local id", {base.Name, base.Path, base.GUID, 43}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(base == c.other, c.equal);
        EXPECT_EQ(base != c.other, !c.equal);
        EXPECT_EQ(base.Equals(&c.other), c.equal);
        // Equal references hash alike, or hash maps would lose them.
        if (c.equal) {
            EXPECT_EQ(base.GetHashCode(), c.other.GetHashCode());
            EXPECT_EQ(std::hash<EditorFileReference>{}(base), std::hash<EditorFileReference>{}(c.other));
        }
    }
}

TEST(EditorFileReference, AbsentReferencesAndText) {
    const EditorFileReference a{"Soldier", "Assets/Soldier.prefab", "9f1c", 42};
    EXPECT_FALSE(a.Equals(nullptr));
    // The static form takes null on either side: two nulls are equal, a null and a reference are
    // not.
    EXPECT_FALSE(EditorFileReference::Equal(&a, nullptr));
    EXPECT_FALSE(EditorFileReference::Equal(nullptr, &a));
    EXPECT_TRUE(EditorFileReference::Equal(nullptr, nullptr));
    EXPECT_TRUE(EditorFileReference::Equal(&a, &a));
    EXPECT_EQ(a.ToString(), "Soldier 9f1c Assets/Soldier.prefab 42");
    EXPECT_EQ(EditorFileReference{}.GetHashCode(), 17);
    // The two references differ in name alone, so the second insertion finds the first and the set
    // stays at one.
    std::unordered_set<EditorFileReference> set{a, {"Renamed", a.Path, a.GUID, a.LocalIdentifier}};
    EXPECT_EQ(set.size(), 1u);
}

TEST(CinematicEnumType, ValuesCombineAsBits) {
    CinematicEnumType watched = CinematicEnumType::None;
    watched |= CinematicEnumType::Intro;
    EXPECT_TRUE(Overlaps(watched, CinematicEnumType::Intro));
    EXPECT_FALSE(Overlaps(watched, CinematicEnumType::HolographicProjection));
    watched |= CinematicEnumType::HolographicProjection;
    // The two values share no bit and together give 6, so one is 2 and the other 4.
    EXPECT_EQ(static_cast<int>(watched), 6);
    EXPECT_FALSE(Overlaps(watched, CinematicEnumType::None));
}

}  // namespace
}  // namespace bix
