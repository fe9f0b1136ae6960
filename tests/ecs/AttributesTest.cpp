// The generator's markers carry the defaults that the component tables rely on.
#include "ecs/Attributes.h"

#include <gtest/gtest.h>

namespace bix {
namespace {

TEST(Attributes, DefaultsOfTheMarkers) {
    EXPECT_EQ(EventAttribute{}.eventTarget, EventTarget::Any);
    EXPECT_EQ(EventAttribute{}.eventType, EventType::Added);
    EXPECT_EQ(EventAttribute{}.priority, 0);
    EXPECT_EQ(AbstractEntityIndexAttribute{}.entityIndexType, EntityIndexType::EntityIndex);
    EXPECT_EQ(PrimaryEntityIndexAttribute{}.entityIndexType, EntityIndexType::PrimaryEntityIndex);
    EXPECT_TRUE(DontGenerateAttribute{}.generateIndex);
    EXPECT_EQ(static_cast<int>(EventType::Removed), 1);
    EXPECT_EQ(static_cast<int>(EventTarget::Self), 1);
}

}  // namespace
}  // namespace bix
