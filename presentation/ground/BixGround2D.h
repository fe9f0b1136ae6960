#pragma once

// The walkable ground of a level: a polyline of points turned into vertex-coloured chunk meshes
// (a textured top strip whose texture set may change at random from tile to tile, above a solid
// body down to a flat base) and one edge collider. Built when the level's objects have been read
// back; play never rebuilds it. Ground objects hold no authored children: a build replaces them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/templates/AuthoringHooks.h"
#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "framework/core/Behaviours.h"

namespace bix {

// One point of a tile: how far the strip's upper and lower vertices sit above the ground line,
// as fractions of HeightTop.
struct UpperMeshAlphaData {
    float TopAlpha = 1.0f;
    float BottomAlpha = 0.0f;

    template <class V>
    void fields(V& v) {
        v("TopAlpha", TopAlpha);
        v("BottomAlpha", BottomAlpha);
    }
};

// One texture set of the top strip.
struct UpperMeshData {
    float UVTop = 0.0f;
    float UVBottom = 0.0f;
    float AlphaThreshold = 0.0f;     // for the authoring tools
    float NonAlphaThreshold = 1.0f;  // for the authoring tools
    std::vector<UpperMeshAlphaData> Alphas;

    float UVDiff() const { return UVTop - UVBottom; }

    template <class V>
    void fields(V& v) {
        v("UVTop", UVTop);
        v("UVBottom", UVBottom);
        v("AlphaThreshold", AlphaThreshold);
        v("NonAlphaThreshold", NonAlphaThreshold);
        v("Alphas", Alphas);
    }
};

class BixGround2D final : public BaseBehaviour,
                          public engine::LoadedFieldsReceiver,
                          public ISerializeEditorComponent,
                          public IAfterDeserialize {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    // What content may set. A chunk's body is triangulated by ear clipping, whose cost grows with
    // the square of its points: a chunk holds at most 64 points (TileRepeatingCount ×
    // SplitThreshold), and a ground at most 4096, which also bounds its edge collider's segments.
    static constexpr int kMaxChunkPoints = 64;
    static constexpr std::size_t kMaxPoints = 4096;
    static constexpr engine::Within kTileRange{1.0, kMaxChunkPoints};

    int Size = 0;
    float Step = 0.0f;
    std::vector<engine::Vec3> Points;
    float HeightTop = 0.0f;
    float HeightBottom = 0.0f;
    std::vector<UpperMeshData> UpperMeshDatas;
    int ColorID = 0;
    bool ColliderEnabled = false;
    int TileRepeatingCount = 0;
    int SplitThreshold = 15;
    int SortingOrder = 0;
    int selectedUVDataIndex = 0;

    template <class V>
    void fields(V& v) {
        v("Size", Size);
        v("Step", Step);
        v("Points", Points, engine::AtMost{kMaxPoints});
        v("HeightTop", HeightTop);
        v("HeightBottom", HeightBottom);
        v("UpperMeshDatas", UpperMeshDatas);
        v("ColorID", ColorID);
        v("ColliderEnabled", ColliderEnabled);
        v("TileRepeatingCount", TileRepeatingCount, kTileRange);
        v("SplitThreshold", SplitThreshold);
        v("SortingOrder", SortingOrder);
        v("selectedUVDataIndex", selectedUVDataIndex);
    }

    // A SplitThreshold read that makes a chunk of more than kMaxChunkPoints points is refused
    // with one line naming the file, the object and the field, and takes the most that fits. The
    // fields refused while read are remembered: their line said what was wrong with them.
    void checkReadFields(engine::ReadContext& context);

    void OnAfterDeserialize() override { Visualize(); }
    void onFieldsLoaded() override { OnAfterDeserialize(); }

    // Rebuilds every chunk and the collider. Settings that cannot be built (tile or chunk size
    // below 1, a chunk or a ground past its most points, no points, no texture set, a set without
    // alphas) are refused with a log line naming the object, logged once per world, and nothing
    // changes. A field refused while read is not blamed again: when it is all that stops the
    // build, its refusal is the only line.
    void Visualize();
    // One chunk: the child object named by its number, at startPosition.
    void CreateMesh(const std::vector<engine::Vec3>& points, int meshIndex, engine::Vec3 startPosition);
    // Authoring: Size + 1 points Step apart on the line y = 0.
    void Regenerate();
    // Authoring: every alpha of the selected set back to TopAlpha 1, BottomAlpha 0.
    void ResetUVS();
    UpperMeshData& SelectedData() { return UpperMeshDatas[static_cast<std::size_t>(selectedUVDataIndex)]; }

    // Why the settings cannot be built, empty when they can.
    std::string Unbuildable() const { return Unbuildable(0); }

private:
    // The fields a build needs, as bits.
    enum NeededField : unsigned { kTiles = 1, kSplit = 2, kPoints = 4, kTextureSets = 8 };
    // The first reason the settings cannot be built, leaving out those of the fields in `unblamed`.
    std::string Unbuildable(unsigned unblamed) const;
    unsigned _refusedWhenRead = 0;
};

}  // namespace bix
