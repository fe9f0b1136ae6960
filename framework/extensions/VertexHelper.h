#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Mat4.h"
#include "engine/core/Vector.h"
#include "engine/render/Mesh.h"
#include "framework/pools/VaryingList.h"
#include "framework/pools/VaryingVectorLists.h"

namespace bix {

// Collects the positions, first texture coordinates and triangle indices of one mesh in three lists that
// keep their storage between uses. The three counts are independent; nothing checks that the indices
// point at existing vertices.
class VertexHelper {
public:
    VaryingVector3List m_Positions;
    VaryingVector2List m_Uv0S;
    VaryingIntList m_Indicies;

    VertexHelper() = default;
    VertexHelper(const VertexHelper&) = delete;
    VertexHelper& operator=(const VertexHelper&) = delete;

    int currentVertCount() const { return m_Positions.Length; }

    // The colour is accepted and not stored.
    void AddVert(engine::Vec3 position, engine::Color32 color, engine::Vec2 uv0);
    void AddVertFast(engine::Vec3 position, engine::Vec2 uv0);
    // Position only: the texture coordinates fall one behind.
    void AddVertFast(engine::Vec3 position);
    void AddTriangle(int idx0, int idx1, int idx2);
    void AddTriangle(std::uint16_t idx0, std::uint16_t idx1, std::uint16_t idx2);
    // The array becomes the coordinate (or index) storage and its length the count. The builder takes the
    // array over: nothing outside it shares the storage afterwards.
    void SetUVs(std::vector<engine::Vec2> array);
    void SetTriangles(std::vector<int> array);
    // All counts to 0, storage kept.
    void SoftClear();
    // Appends another builder's vertices, one coordinate per vertex read from its storage by index (an index
    // past that storage throws std::out_of_range), and its indices shifted by this builder's vertex count.
    void Combine(const VertexHelper& vh);
    void Offset(engine::Vec3 offset);
    // Every position through m as a point without the projective divide.
    void Translate(const engine::Mat4& m);
    // Clears the mesh and writes the positions, the triangles and the first texture coordinates into it (in
    // that order), then its bounds. False when the mesh refuses the triangles (a count that is not a
    // multiple of 3, or an index outside the vertices); the mesh then has no triangles.
    bool FillMesh(engine::Mesh& mesh) const;
    // The mesh's vertices, first texture coordinates and triangles become the three lists.
    void LoadFromMesh(const engine::Mesh& mesh);
    // Releases the storage of the three lists.
    void Dispose();
};

}  // namespace bix
