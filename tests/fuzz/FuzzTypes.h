/*
 * Supplies the fuzzers with records and a script component that cover scalars, math types, lists,
 * nested records and references. Each type names its fields once in a fields template, which hands
 * every key and member to a visitor. The record fuzzer reads and rewrites Everything alone, while
 * the bundle fuzzer registers Linked in its world's catalog before it loads any scene or template.
 */
#pragma once

// Component and record types with every field kind, for the reader fuzzers.

#include <string>
#include <vector>

#include "engine/scene/Assets.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/TypeCatalog.h"

namespace fuzzing {

using namespace engine;

enum class Mode { A = 0, B = 1 };

struct Point {
    int Index = 0;
    Vec3 At;
    std::vector<float> Weights;
    template <class V>
    void fields(V& v) {
        v("Index", Index);
        v("At", At);
        v("Weights", Weights);
    }
};

struct Everything {
    bool Flag = false;
    int Count = 0;
    std::uint8_t Small = 0;
    std::uint32_t Mask = 0;
    float Speed = 0;
    double Ratio = 0;
    std::string Name;
    Mode Kind = Mode::A;
    Vec2 V2;
    Vec3 V3;
    Vec4 V4;
    Quat Rotation;
    Color Tint;
    Color32 Tint32;
    Rect Zone;
    std::vector<Vec3> Path;
    std::vector<std::string> Names;
    std::vector<Point> Points;
    Point Nested;
    // A member missing from this list is never visited, so the round trip in the record fuzzer
    // could not notice it.
    template <class V>
    void fields(V& v) {
        v("Flag", Flag);
        v("Count", Count);
        v("Small", Small);
        v("Mask", Mask);
        v("Speed", Speed);
        v("Ratio", Ratio);
        v("Name", Name);
        v("Kind", Kind);
        v("V2", V2);
        v("V3", V3);
        v("V4", V4);
        v("Rotation", Rotation);
        v("Tint", Tint);
        v("Tint32", Tint32);
        v("Zone", Zone);
        v("Path", Path);
        v("Names", Names);
        v("Points", Points);
        v("Nested", Nested);
    }
};

class Linked : public Script {
public:
    Ref<SceneObject> Target;
    Ref<Linked> Peer;
    Ref<Transform> Anchor;
    AssetRef<TextAsset> Text;
    AssetRef<ObjectTemplate> Spawn;
    std::vector<Ref<Linked>> Others;
    Everything Data;
    template <class V>
    void fields(V& v) {
        v("Target", Target);
        v("Peer", Peer);
        v("Anchor", Anchor);
        v("Text", Text);
        v("Spawn", Spawn);
        v("Others", Others);
        v("Data", Data);
    }

protected:
    // Hooks use what the file set, as game code would.
    void onWake() override {
        if (Peer) Peer->Data.Count += 1;
        // Its own object is left out, so a component doesn't switch itself off in the middle of
        // its wake.
        if (Target && Target.get() != &sceneObject()) Target->setActive(Data.Flag);
        // An anchor below this transform is skipped, because taking it as parent would close a
        // loop in the hierarchy.
        if (Anchor && !Anchor->isChildOf(transform())) transform().setParent(Anchor.get());
    }
};

inline void registerTypes(TypeCatalog& catalog) { catalog.add<Linked>("Linked"); }

}  // namespace fuzzing
