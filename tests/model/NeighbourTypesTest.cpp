#include <gtest/gtest.h>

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
    const Case cases[] = {
        {"same", base, true},
        {"other name", {"Renamed", base.Path, base.GUID, base.LocalIdentifier}, true},
        {"other path", {base.Name, "Assets/Other.prefab", base.GUID, base.LocalIdentifier}, false},
        {"other guid", {base.Name, base.Path, "9f1d", base.LocalIdentifier}, false},
        {"other local id", {base.Name, base.Path, base.GUID, 43}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base == c.other, c.equal) << c.what;
    }
}

TEST(CinematicEnumType, ValuesCombineAsBits) {
    CinematicEnumType watched = CinematicEnumType::None;
    watched |= CinematicEnumType::Intro;
    EXPECT_TRUE(Overlaps(watched, CinematicEnumType::Intro));
    EXPECT_FALSE(Overlaps(watched, CinematicEnumType::HolographicProjection));
    watched |= CinematicEnumType::HolographicProjection;
    EXPECT_EQ(static_cast<int>(watched), 6);
    EXPECT_FALSE(Overlaps(watched, CinematicEnumType::None));
}

}  // namespace
}  // namespace bix
