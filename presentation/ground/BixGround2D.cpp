/*
 * Cuts a polyline into chunks and builds for each a child object with a two-part mesh, then lays
 * one edge collider along the whole line. Reading the fields may lower the chunk size and notes
 * the refused ones; Visualize then checks the settings, clears the old children and calls
 * CreateMesh chunk by chunk. CreateMesh lays out the strip's vertices first, because both the
 * strip's triangles and the body's outline are indices into them. The selected texture set is a
 * member that the build itself changes, so it carries over from one chunk to the next.
 */
#include "presentation/ground/BixGround2D.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "data/AssetResolver.h"
#include "engine/physics2d/Body2D.h"
#include "engine/render/Renderers.h"
#include "engine/scene/ContentReports.h"
#include "framework/extensions/ListExtension.h"
#include "presentation/StaticContainer.h"
#include "presentation/ground/Triangulator.h"

namespace bix {

namespace {
// The points of a chunk, in 64 bits: two ints' product overflows an int.
std::int64_t ChunkPoints(int tiles, int split) { return std::int64_t{tiles} * std::int64_t{split}; }
}  // namespace

// The bits are assigned afresh at each read, so a refusal from an earlier read does not linger.
// Visualize uses them to stay silent about a field that already has its line.
void BixGround2D::checkReadFields(engine::ReadContext& context) {
    _refusedWhenRead = (context.refused("TileRepeatingCount") ? kTiles : 0u) |
                       (context.refused("SplitThreshold") ? kSplit : 0u) | (context.refused("Points") ? kPoints : 0u) |
                       (context.refused("UpperMeshDatas") || context.refused("Alphas") ? kTextureSets : 0u);
    if (TileRepeatingCount < 1 || SplitThreshold < 1) return;  // refused when built
    const std::int64_t points = ChunkPoints(TileRepeatingCount, SplitThreshold);
    if (points <= kMaxChunkPoints) return;
    // The division rounds down so the product stays within the limit: with 10 tiles, 64 / 10 gives
    // 6, hence 60 points. The floor of 1 keeps the value valid when TileRepeatingCount alone is
    // above the limit; Unbuildable then still refuses the product.
    const int taken = std::max(1, kMaxChunkPoints / TileRepeatingCount);
    context.problem("SplitThreshold", "is " + std::to_string(SplitThreshold) + ": TileRepeatingCount " +
                                          std::to_string(TileRepeatingCount) + " times SplitThreshold " +
                                          std::to_string(SplitThreshold) + " make " + std::to_string(points) +
                                          " points a chunk, more than " + std::to_string(kMaxChunkPoints) + "; takes " +
                                          std::to_string(taken));
    SplitThreshold = taken;
}

// A set bit skips the checks that rest on that field. The product check needs both of its factors
// unmarked, since either could be the cause.
std::string BixGround2D::Unbuildable(unsigned unblamed) const {
    const bool tiles = (unblamed & kTiles) == 0, split = (unblamed & kSplit) == 0;
    const bool points = (unblamed & kPoints) == 0, sets = (unblamed & kTextureSets) == 0;
    if (tiles && TileRepeatingCount < 1)
        return "TileRepeatingCount is " + std::to_string(TileRepeatingCount) + ", below 1";
    if (split && SplitThreshold < 1) return "SplitThreshold is " + std::to_string(SplitThreshold) + ", below 1";
    if (const std::int64_t chunk = ChunkPoints(TileRepeatingCount, SplitThreshold);
        tiles && split && chunk > kMaxChunkPoints)
        return "TileRepeatingCount times SplitThreshold is " + std::to_string(chunk) + ", above " +
               std::to_string(kMaxChunkPoints);
    if (points && Points.size() > kMaxPoints)
        return "Points holds " + std::to_string(Points.size()) + " points, above " + std::to_string(kMaxPoints);
    if (points && Points.empty()) return "it has no points (Points is empty)";
    if (sets && UpperMeshDatas.empty()) return "it has no texture set (UpperMeshDatas is empty)";
    for (std::size_t i = 0; sets && i < UpperMeshDatas.size(); ++i)
        if (UpperMeshDatas[i].Alphas.empty()) return "texture set " + std::to_string(i) + " has no alphas";
    return {};
}

void BixGround2D::Visualize() {
    // Whether to build is decided with nothing left out; the second call only picks what to log,
    // and an empty answer there means the cause was already reported. Returning here leaves the
    // old chunks in place.
    if (!Unbuildable().empty()) {
        // A level's ground is built again at every reload: its line is logged once.
        if (const std::string why = Unbuildable(_refusedWhenRead); !why.empty())
            engine::ContentReports::of(world()).error("The ground '" + sceneObject().name() + "' is not built: " + why,
                                                      &sceneObject());
        return;
    }
    const std::int64_t p = ChunkPoints(TileRepeatingCount, SplitThreshold);
    // Rounds up, so a remainder gets its own chunk: Size 100 with 60 points a chunk gives (100 +
    // 59) / 60 = 2.
    const std::int64_t m = std::max<std::int64_t>(1, (std::int64_t{Size} + p - 1) / p);
    // Removal must be immediate, as the loop ends only when the child count has dropped to 0.
    engine::Transform& t = transform();
    while (t.childCount() > 0) world().destroyNow(t.child(t.childCount() - 1)->sceneObject());
    const auto last = static_cast<std::ptrdiff_t>(Points.size()) - 1;
    for (std::int64_t k = 0; k < m; ++k) {
        const std::ptrdiff_t from = static_cast<std::ptrdiff_t>(k * p);
        if (from > last) break;  // fewer points than Size asks for
        // The end point is included and is also the next chunk's first point, so the meshes meet.
        // With p = 60 and 101 points the chunks cover 0 to 60 and 60 to 100.
        const std::ptrdiff_t to = std::min<std::ptrdiff_t>(from + static_cast<std::ptrdiff_t>(p), last);
        const std::vector<engine::Vec3> points(Points.begin() + from, Points.begin() + to + 1);
        const engine::Vec3 start{points.front().x, 0.0f, points.front().z};
        CreateMesh(points, static_cast<int>(k), start);
    }
    // The collider takes x from the points themselves, while a chunk spaces its vertices by Step
    // from its first point. The two line up when the points lie Step apart, as Regenerate places
    // them.
    if (ColliderEnabled) {
        std::vector<engine::Vec2> line;
        line.reserve(Points.size());
        for (const engine::Vec3& point : Points) line.push_back({point.x, point.y});
        sceneObject().findOrAdd<engine::EdgeShape2D>().setPoints(line);
    }
}

void BixGround2D::CreateMesh(const std::vector<engine::Vec3>& points, int meshIndex, engine::Vec3 startPosition) {
    engine::SceneObject& chunk = world().create(std::to_string(meshIndex), &transform());
    chunk.transform().setLocalPosition(startPosition);
    chunk.staticHint = true;
    engine::MeshDraw& draw = chunk.add<engine::MeshDraw>();
    draw.sharedMaterials = AssetResolver::Instance()->FrontGroundMaterials;
    draw.sortingOrder = SortingOrder;
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->setSubMeshCount(static_cast<int>(draw.sharedMaterials.size()));

    const int sets = static_cast<int>(UpperMeshDatas.size());
    // Brings an index read from content into range before it is used. Later chunks start with the
    // set picked last in the chunk before.
    selectedUVDataIndex = std::clamp(selectedUVDataIndex, 0, sets - 1);
    const int c = static_cast<int>(points.size()) - 1;
    const int T = TileRepeatingCount;
    // Tile boundaries strictly inside the chunk; each is emitted twice.
    const int d = sets >= 2 ? std::max(0, c / T - (c % T == 0 ? 1 : 0)) : 0;
    const float du = 1.0f / static_cast<float>(T);
    // Two vertices for each of the c + 1 points and d copies, plus two for the base. With c = 10
    // and T = 4 the boundaries are 4 and 8, so d = 2 and the room is 28.
    mesh->vertices.reserve(static_cast<std::size_t>(2 * (c + d + 1) + 2));
    float minY = points.front().y;
    for (const engine::Vec3& point : points) minY = std::min(minY, point.y);

    std::size_t alpha = 0;
    float u = 0.0f;
    // Without this flag the second copy, which also uses alpha 0, would count as a boundary again
    // and the loop would never move on.
    bool repeated = false;  // the point being handled is a tile boundary's second copy
    for (int i = 0; i <= c; ++i) {
        const UpperMeshData& set = UpperMeshDatas[static_cast<std::size_t>(selectedUVDataIndex)];
        const UpperMeshAlphaData& a = set.Alphas[alpha];
        alpha = (alpha + 1) % set.Alphas.size();
        const float x = Step * static_cast<float>(i), y = points[static_cast<std::size_t>(i)].y;
        mesh->vertices.push_back({x, y + a.TopAlpha * HeightTop, 0.0f});
        // The texture is cropped by the same fraction as the height, not squeezed. With UVTop 1,
        // UVBottom 0.5 and TopAlpha 0.5 the vertex gets 1 - 0.5 * 0.5 = 0.75.
        mesh->uv0.push_back({u, set.UVTop - (1.0f - a.TopAlpha) * set.UVDiff()});
        mesh->uv1.push_back({1.0f, 1.0f});
        mesh->vertices.push_back({x, y + a.BottomAlpha * HeightTop, 0.0f});
        mesh->uv0.push_back({u, set.UVBottom + a.BottomAlpha * set.UVDiff()});
        mesh->uv1.push_back({0.0f, 0.0f});
        u += du;
        // The alpha just used opened its cycle: a new tile with a set picked at random, which
        // starts with this same point again.
        if (sets >= 2 && !repeated && alpha == 1 && 0 < i && i < c) {
            // Takes effect in the next pass, where stepping i back brings the same point round
            // again. The first copy thus closes the old tile and the second opens the new one with
            // u at 0. The pick may be the same set.
            selectedUVDataIndex = ListExtension::RandomIndex(UpperMeshDatas);
            alpha = 0;
            u = 0.0f;
            repeated = true;
            --i;
            continue;
        }
        repeated = false;
    }
    const int pairs = static_cast<int>(mesh->vertices.size()) / 2;
    const int baseLeft = static_cast<int>(mesh->vertices.size());
    // The base is flat, measured from the chunk's lowest point, so chunks may end at different
    // heights.
    mesh->vertices.push_back({0.0f, minY + HeightBottom, 0.0f});
    mesh->vertices.push_back({Step * static_cast<float>(c), minY + HeightBottom, 0.0f});
    for (int k = 0; k < 2; ++k) {
        mesh->uv0.push_back({0.0f, 0.0f});
        mesh->uv1.push_back({0.0f, 0.0f});
    }

    // Top strip: a quad between neighbouring pairs, except the one joining a boundary's copies.
    std::vector<int> top;
    int emitted = 0;
    bool skippedLast = false;
    for (int j = 0; j + 1 < pairs; ++j) {
        // After T quads the next pair of neighbours is a point and its copy, which has no width.
        // With T = 4 the pairs run 0, 1, 2, 3, 4, 4, 5, so j = 4 is skipped. This count meets the
        // copies made above when each set has T alphas.
        if (sets >= 2 && emitted == T && !skippedLast) {
            emitted = 0;
            skippedLast = true;
            continue;
        }
        const int i = 2 * j;
        // Even indices are upper vertices and odd ones lower, so j = 0 gives 0, 3, 1 and 0, 2, 3,
        // both clockwise, like the Triangulator's output.
        top.insert(top.end(), {i, i + 3, i + 1, i, i + 2, i + 3});
        ++emitted;
        skippedLast = false;
    }
    mesh->setTriangles(top, 0);

    // Body: the bottom vertices left to right, then the base right and left.
    std::vector<engine::Vec2> outline;
    std::vector<int> indices;
    for (int v = 1; v < baseLeft; v += 2) {
        engine::Vec2 p{mesh->vertices[static_cast<std::size_t>(v)].x, mesh->vertices[static_cast<std::size_t>(v)].y};
        // Two equal neighbours would form a corner without area, which is never cut as an ear.
        // Only the outline is shifted; the mesh vertex keeps its x.
        if (!outline.empty() && p.x == outline.back().x) p.x += 0.00001f;  // a boundary's second copy
        outline.push_back(p);
        indices.push_back(v);
    }
    // Right before left, so that the ring closes without crossing itself.
    for (int v : {baseLeft + 1, baseLeft}) {
        const engine::Vec3& b = mesh->vertices[static_cast<std::size_t>(v)];
        outline.push_back({b.x, b.y});
        indices.push_back(v);
    }
    // The index list turns outline positions into mesh vertices, position 0 into vertex 1 and
    // position 1 into vertex 3, so the body shares the strip's lower vertices.
    mesh->setTriangles(Triangulator(std::move(outline), std::move(indices)).Triangulate(), 1);

    mesh->colors = StaticContainer::CreateColorArray(ColorID, mesh->vertexCount());
    mesh->recalculateNormals();
    mesh->recalculateBounds();
    draw.mesh = std::move(mesh);
}

// Replaces only the points; the meshes and the collider stay as they are until Visualize runs.
void BixGround2D::Regenerate() {
    Points.clear();
    for (int i = 0; i <= Size; ++i) Points.push_back({Step * static_cast<float>(i), 0.0f, 0.0f});
}

void BixGround2D::ResetUVS() {
    if (UpperMeshDatas.empty()) return;
    // SelectedData indexes without a check, so the clamp has to come first.
    selectedUVDataIndex = std::clamp(selectedUVDataIndex, 0, static_cast<int>(UpperMeshDatas.size()) - 1);
    for (UpperMeshAlphaData& a : SelectedData().Alphas) {
        a.TopAlpha = 1.0f;
        a.BottomAlpha = 0.0f;
    }
}

}  // namespace bix
