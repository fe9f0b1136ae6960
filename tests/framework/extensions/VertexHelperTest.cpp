/*
 * Exercises a mesh builder that gathers positions, texture coordinates and triangle indices in
 * separate growing arrays. Each array has its own used length, which can be smaller than its
 * storage, so clearing can reset lengths and let later adds reuse the memory. Indices refer to
 * positions by number, which is why merging two builders has to renumber those of the second.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/extensions/VertexHelper.h"

namespace bix {
namespace {

using engine::Vec2;
using engine::Vec3;

// Copies only the used part, since the storage behind it may be longer. The buffer must already
// exist, so call this after indices have been added.
std::vector<int> indices(const VertexHelper& vh) {
    return std::vector<int>(vh.m_Indicies.Buffer->begin(), vh.m_Indicies.Buffer->begin() + vh.m_Indicies.Length);
}

TEST(VertexHelperTest, PositionsCoordinatesAndIndicesKeepTheirOwnCounts) {
    VertexHelper vh;
    EXPECT_EQ(vh.currentVertCount(), 0);
    EXPECT_EQ(vh.m_Positions.Capacity(), 0);  // no storage until the first add
    // Adding a position alone leaves the coordinate count behind; the whole-array call below
    // brings the two level again.
    for (int i = 0; i < 3; ++i) vh.AddVertFast(Vec3{static_cast<float>(i), 0, 0});
    EXPECT_EQ(vh.m_Uv0S.Length, 0);
    vh.SetUVs({{0, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ(vh.currentVertCount(), 3);
    EXPECT_EQ(vh.m_Uv0S.Length, 3);
    vh.AddVert({5, 5, 5}, engine::Color32{255, 0, 0, 255}, {0.5f, 0.5f});
    EXPECT_EQ(vh.m_Uv0S.Length, 4);
    EXPECT_EQ(vh.m_Uv0S[3], Vec2(0.5f, 0.5f));
    vh.AddTriangle(0, 1, 2);
    // The 16-bit overload must widen without a sign, so 65535 stays 65535 and does not become -1.
    // The index is not checked against the four vertices present.
    vh.AddTriangle(std::uint16_t{65535}, std::uint16_t{1}, std::uint16_t{2});
    EXPECT_EQ(indices(vh), (std::vector<int>{0, 1, 2, 65535, 1, 2}));
}

TEST(VertexHelperTest, SoftClearKeepsTheStorage) {
    VertexHelper vh;
    for (int i = 0; i < 10; ++i) vh.AddVertFast(Vec3{}, Vec2{});
    // The address is taken before the clear; finding the same one after the next add proves that
    // nothing was reallocated.
    const Vec3* storage = vh.m_Positions.Buffer->data();
    vh.SoftClear();
    EXPECT_EQ(vh.currentVertCount(), 0);
    EXPECT_EQ(vh.m_Uv0S.Length, 0);
    vh.AddVertFast(Vec3{1, 2, 3}, Vec2{});
    EXPECT_EQ(vh.m_Positions.Buffer->data(), storage);
    EXPECT_EQ(vh.m_Positions[0], Vec3(1, 2, 3));
}

TEST(VertexHelperTest, AnAdoptedArrayIsNotSharedWithTheCaller) {
    VertexHelper vh;
    std::vector<Vec2> mine{{1, 1}, {2, 2}};
    vh.SetUVs(mine);
    // After the clear the next add writes to slot 0. Had the builder kept the caller's array, that
    // write would change the first element there to (9, 9).
    vh.SoftClear();
    vh.AddVertFast(Vec3{}, Vec2{9, 9});
    EXPECT_EQ(mine[0], Vec2(1, 1));
    EXPECT_EQ(vh.m_Uv0S[0], Vec2(9, 9));
    vh.SetTriangles({2, 1, 0});
    EXPECT_EQ(indices(vh), (std::vector<int>{2, 1, 0}));
}

TEST(VertexHelperTest, CombineShiftsTheOtherBuildersIndices) {
    VertexHelper target;
    for (int i = 0; i < 3; ++i) target.AddVertFast(Vec3{static_cast<float>(i), 0, 0}, Vec2{});
    target.AddTriangle(0, 1, 2);
    VertexHelper other;
    for (int i = 0; i < 4; ++i) other.AddVertFast(Vec3{0, static_cast<float>(i), 0}, Vec2{static_cast<float>(i), 0});
    other.AddTriangle(0, 1, 2);
    other.AddTriangle(2, 3, 0);
    // The shift is the target's vertex count before merging, here 3: (0, 1, 2) becomes (3, 4, 5)
    // and (2, 3, 0) becomes (5, 6, 3). The target's own triangle keeps its indices.
    target.Combine(other);
    EXPECT_EQ(target.currentVertCount(), 7);
    EXPECT_EQ(target.m_Positions[6], Vec3(0, 3, 0));
    EXPECT_EQ(target.m_Uv0S[6], Vec2(3, 0));
    EXPECT_EQ(indices(target), (std::vector<int>{0, 1, 2, 3, 4, 5, 5, 6, 3}));

    // A builder without coordinates for its vertices: reading past its storage is an index error.
    VertexHelper bare;
    bare.AddVertFast(Vec3{});
    EXPECT_THROW(target.Combine(bare), std::logic_error);
}

TEST(VertexHelperTest, OffsetAndTranslateMoveEveryPosition) {
    VertexHelper vh;
    vh.AddVertFast(Vec3{1, 1, 1});
    vh.AddVertFast(Vec3{-2, 0, 4});
    // The second position goes from (-2, 0, 4) to (-1, 0, 3) here, and the later move by (1, 2, 3)
    // brings it to (0, 2, 6).
    vh.Offset({1, 0, -1});
    EXPECT_EQ(vh.m_Positions[0], Vec3(2, 1, 0));
    engine::Mat4 move = engine::Mat4::identity();
    move.m03 = 1;
    move.m13 = 2;
    move.m23 = 3;
    // If this row were applied, the first position would be divided by 7 * 2 + 9 = 23.
    move.m30 = 7;  // the projective row has no effect
    move.m33 = 9;
    vh.Translate(move);
    EXPECT_EQ(vh.m_Positions[0], Vec3(3, 3, 3));
    EXPECT_EQ(vh.m_Positions[1], Vec3(0, 2, 6));
    // In contrast to the soft clear, this gives up the storage as well, so the capacity returns to
    // 0.
    vh.Dispose();
    EXPECT_EQ(vh.currentVertCount(), 0);
    EXPECT_EQ(vh.m_Positions.Capacity(), 0);
}

}  // namespace
}  // namespace bix
