#include "framework/extensions/VertexHelper.h"

namespace bix {
namespace {

template <typename T, typename L>
void adopt(L& list, std::vector<T> array) {
    list.Length = static_cast<int>(array.size());
    list.Buffer = std::move(array);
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

void VertexHelper::Dispose() {
    release(m_Positions);
    release(m_Uv0S);
    release(m_Indicies);
}

}  // namespace bix
