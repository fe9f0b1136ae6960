/*
 * Holds a mesh's vertex streams and per-submesh index lists, and derives bounds and normals from
 * them. setTriangles checks indices against the vertices present at that moment, so the vertices
 * are filled in first. Neither bounds nor normals follow a change of the data by themselves: the
 * recalculate functions have to run after it.
 */
#include "engine/render/Mesh.h"

namespace engine {

void Mesh::clear() {
    vertices.clear();
    uv0.clear();
    uv1.clear();
    colors.clear();
    normals.clear();
    tangents.clear();
    // The first submesh's storage is kept, so that a mesh rebuilt every frame allocates nothing.
    _submeshes.resize(1);
    _submeshes.front().clear();
    _bounds = {};
}

void Mesh::setSubMeshCount(int count) { _submeshes.resize(static_cast<std::size_t>(count < 1 ? 1 : count)); }

std::span<const int> Mesh::triangles(int submesh) const {
    if (submesh < 0 || submesh >= subMeshCount()) return {};
    return _submeshes[static_cast<std::size_t>(submesh)];
}

bool Mesh::setTriangles(std::span<const int> indices, int submesh) {
    // The checks come before the resize and the assignment: 4 indices, or index 3 in a mesh of 3
    // vertices, are refused before a missing submesh is made.
    if (submesh < 0 || indices.size() % 3 != 0) return false;
    for (int i : indices)
        if (i < 0 || i >= vertexCount()) return false;
    if (submesh >= subMeshCount()) setSubMeshCount(submesh + 1);
    _submeshes[static_cast<std::size_t>(submesh)].assign(indices.begin(), indices.end());
    return true;
}

void Mesh::reserveTriangles(std::size_t indices, int submesh) {
    if (submesh < 0) return;
    if (submesh >= subMeshCount()) setSubMeshCount(submesh + 1);
    _submeshes[static_cast<std::size_t>(submesh)].reserve(indices);
}

std::vector<int> Mesh::allTriangles() const {
    std::vector<int> all;
    for (const auto& s : _submeshes) all.insert(all.end(), s.begin(), s.end());
    return all;
}

void Mesh::recalculateBounds() {
    if (vertices.empty()) {
        _bounds = {};
        return;
    }
    // Starting from a real vertex instead of zero keeps the origin out of the box of a mesh that
    // lies away from it.
    Vec3 lo = vertices.front(), hi = vertices.front();
    for (const Vec3& v : vertices) {
        lo = min(lo, v);
        hi = max(hi, v);
    }
    _bounds = Bounds::fromMinMax(lo, hi);
}

void Mesh::recalculateNormals() {
    normals.assign(vertices.size(), Vec3::zero());
    for (const auto& s : _submeshes)
        for (std::size_t t = 0; t + 2 < s.size(); t += 3) {
            const auto a = static_cast<std::size_t>(s[t]), b = static_cast<std::size_t>(s[t + 1]),
                       c = static_cast<std::size_t>(s[t + 2]);
            // Left unnormalised on purpose of the weighting: the length is twice the triangle's
            // area. Corners (0,0,0), (2,0,0), (0,2,0) give a length of 4 for an area of 2.
            const Vec3 n = cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    for (Vec3& n : normals) n = n.normalized();
}

}  // namespace engine
