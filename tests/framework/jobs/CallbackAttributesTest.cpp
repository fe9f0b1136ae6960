// The job receivers' markers: one shared default instance and one shared pair of order arrays.
#include "framework/jobs/CallbackAttributes.h"

#include <gtest/gtest.h>

namespace bix {
namespace {

// Addresses are compared, not just contents. An instance made by hand points at the same shared
// order arrays as any other, yet does not count as the default one.
TEST(CallbackAttributes, DefaultInstanceAndSharedOrders) {
    EXPECT_TRUE(CBClassAttribute::Default().IsDefault());
    EXPECT_EQ(&CBClassAttribute::Default(), &CBClassAttribute::Default());
    CBClassAttribute made;
    EXPECT_FALSE(made.IsDefault());
    EXPECT_EQ(made.DisableMethodOrder, &CBClassAttribute::DefaultDisableMethodOrder());
    EXPECT_EQ(made.DestroyMethodOrder, &CBClassAttribute::DefaultDestroyMethodOrder());
    EXPECT_EQ(*made.DisableMethodOrder, (std::vector<std::uint8_t>{0, 1, 2}));
    EXPECT_EQ(*made.DestroyMethodOrder, (std::vector<std::uint8_t>{12, 11, 10}));
}

TEST(CallbackAttributes, GenericTypeParamsFallBackToTAndW) {
    CBClassAttribute attribute;
    EXPECT_EQ(attribute.GetGenericTypeParams(), (std::vector<std::string>{"T", "W"}));
    const std::vector<std::string> declared{"K"};
    // The attribute stores only a pointer, so the vector has to outlive it. While the pointer is
    // unset, the fallback names are returned.
    attribute.GenericTypeParams = &declared;
    EXPECT_EQ(attribute.GetGenericTypeParams(), declared);
    // A token is created unless the marker is told otherwise.
    EXPECT_TRUE(CBMethodAttribute{}.CreateToken);
    EXPECT_FALSE(CBMethodAttribute{false}.CreateToken);
}

}  // namespace
}  // namespace bix
