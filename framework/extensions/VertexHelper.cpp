/*
 * Gathers vertex positions, texture coordinates and triangle indices in reusable lists and copies
 * them to and from a mesh. Each list pairs a storage buffer with a Length, and Length alone
 * decides how many elements count, so code here must keep the two in step. Typical use is to add
 * or combine geometry, fill a mesh, then soft-clear for the next round or dispose.
 */
#include "framework/extensions/VertexHelper.h"

#include <span>

namespace bix {
namespace {

template <typename T, typename L>
void adopt(L& list, std::vector<T> array) {
    // The size has to be read before the move, which takes the contents out of array.
    list.Length = static_cast<int>(array.size());
    list.Buffer = std::move(array);
}

// The list's elements (none for a list without storage).
template <typename T, typename L>
std::span<const T> elements(const L& list) {
    // Buffer must not be dereferenced when it holds nothing. The span is cut at Length because the
    // storage can still hold elements from before a SoftClear.
    if (!list.Buffer || list.Length <= 0) return {};
    return std::span<const T>(list.Buffer->data(), static_cast<std::size_t>(list.Length));
}

template <typename L>
void release(L& list) {
    list.Buffer.reset();
    list.Length = 0;
}

}  // namespace

void VertexHelper::AddVert(engine::Vec3 position, engine::Color32, engine::Vec2 uv0) { AddVertFast(position, uv0); }

void VertexHelper::AddVertFast(engine::Vec3 position, engine::Vec2 uv0) {
    m_Positions.Add(position);
    m_Uv0S.Add(uv0);
}

void VertexHelper::AddVertFast(engine::Vec3 position) { m_Positions.Add(position); }

void VertexHelper::AddTriangle(int idx0, int idx1, int idx2) {
    m_Indicies.Add(idx0);
    m_Indicies.Add(idx1);
    m_Indicies.Add(idx2);
}

void VertexHelper::AddTriangle(std::uint16_t idx0, std::uint16_t idx1, std::uint16_t idx2) {
    // The casts select the int overload; without them this function would call itself without end.
    AddTriangle(static_cast<int>(idx0), static_cast<int>(idx1), static_cast<int>(idx2));
}

void VertexHelper::SetUVs(std::vector<engine::Vec2> array) { adopt(m_Uv0S, std::move(array)); }
void VertexHelper::SetTriangles(std::vector<int> array) { adopt(m_Indicies, std::move(array)); }

void VertexHelper::SoftClear() {
    m_Positions.Length = 0;
    m_Uv0S.Length = 0;
    m_Indicies.Length = 0;
}

void VertexHelper::Combine(const VertexHelper& vh) {
    // Taken before any position is appended, because the loop below raises this count. With 4
    // vertices already here, index 2 of the other builder becomes 6.
    const int n = currentVertCount();
    const int count = vh.currentVertCount();
    for (int i = 0; i < count; ++i) m_Positions.Add(vh.m_Positions[i]);
    for (int i = 0; i < count; ++i) m_Uv0S.Add(vh.m_Uv0S[i]);
    for (int i = 0; i < vh.m_Indicies.Length; ++i) m_Indicies.Add(vh.m_Indicies[i] + n);
}

void VertexHelper::Offset(engine::Vec3 offset) {
    for (int i = 0; i < m_Positions.Length; ++i) m_Positions[i] += offset;
}

void VertexHelper::Translate(const engine::Mat4& m) {
    for (int i = 0; i < m_Positions.Length; ++i) m_Positions[i] = m.multiplyPoint3x4(m_Positions[i]);
}

bool VertexHelper::FillMesh(engine::Mesh& mesh) const {
    mesh.clear();
    const auto positions = elements<engine::Vec3>(m_Positions);
    mesh.vertices.assign(positions.begin(), positions.end());
    // The vertices must already be in the mesh, since the indices are checked against them. A
    // refusal does not stop the coordinates and bounds from being written.
    const bool accepted = mesh.setTriangles(elements<int>(m_Indicies));
    const auto uvs = elements<engine::Vec2>(m_Uv0S);
    mesh.uv0.assign(uvs.begin(), uvs.end());
    mesh.recalculateBounds();
    return accepted;
}

void VertexHelper::LoadFromMesh(const engine::Mesh& mesh) {
    // Copies the mesh's arrays, so later edits here leave the mesh alone; whatever the lists held
    // before is replaced.
    adopt(m_Positions, std::vector<engine::Vec3>(mesh.vertices));
    adopt(m_Uv0S, std::vector<engine::Vec2>(mesh.uv0));
    adopt(m_Indicies, mesh.allTriangles());
}

void VertexHelper::Dispose() {
    release(m_Positions);
    release(m_Uv0S);
    release(m_Indicies);
}

}  // namespace bix
