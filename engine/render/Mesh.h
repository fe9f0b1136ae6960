#pragma once

// Mesh data: positions, first and second texture coordinates, vertex colours, normals, tangents,
// triangle index lists per submesh, and bounds. Drawing comes later; this is the data.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Record.h"
#include "engine/core/Vector.h"

namespace engine {

// Axis-aligned box as centre and half size.
struct Bounds {
    Vec3 center;
    Vec3 extents;
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    static Bounds fromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    void encapsulate(Vec3 p) { *this = fromMinMax(engine::min(min(), p), engine::max(max(), p)); }
    bool contains(Vec3 p) const {
        const Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

class Mesh final : public Asset {
public:
    std::vector<Vec3> vertices;
    std::vector<Vec2> uv0;
    std::vector<Vec2> uv1;
    std::vector<Color> colors;
    std::vector<Vec3> normals;
    std::vector<Vec4> tangents;

    // Empties every list and the submeshes (one empty submesh stays); bounds become zero. The
    // lists keep their storage.
    void clear();
    int vertexCount() const { return static_cast<int>(vertices.size()); }

    int subMeshCount() const { return static_cast<int>(_submeshes.size()); }
    // At least one submesh always exists; extra ones start empty, dropped ones lose their triangles.
    void setSubMeshCount(int count);
    // Index list of a submesh, three per triangle; empty for a submesh that does not exist.
    std::span<const int> triangles(int submesh = 0) const;
    // Room for that many indices in the submesh (made when missing), so that setting its triangles
    // allocates nothing while they fit.
    void reserveTriangles(std::size_t indices, int submesh = 0);
    // Sets a submesh's indices (the submesh is made if needed). Refused (false, nothing changes)
    // when the count is not a multiple of 3 or an index is outside the vertices.
    bool setTriangles(std::span<const int> indices, int submesh = 0);
    // Every submesh's indices one after the other.
    std::vector<int> allTriangles() const;

    const Bounds& bounds() const { return _bounds; }
    void setBounds(const Bounds& b) { _bounds = b; }
    // The box around all vertices (zero without vertices).
    void recalculateBounds();
    // Smooth normals from the triangles: the area-weighted face normals around each vertex.
    void recalculateNormals();

    // A hint that the mesh changes often; no effect on the data.
    void markDynamic() { _dynamic = true; }
    bool dynamic() const { return _dynamic; }

private:
    std::vector<std::vector<int>> _submeshes = std::vector<std::vector<int>>(1);
    Bounds _bounds;
    bool _dynamic = false;
};

}  // namespace engine
