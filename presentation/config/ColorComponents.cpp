#include "presentation/config/ColorComponents.h"

#include <memory>
#include <optional>

#include "engine/core/Log.h"
#include "engine/render/Renderers.h"
#include "presentation/config/BixConfiguration.h"
#include "presentation/ground/BixGround2D.h"

namespace bix {

namespace {

// Components of the object and of its descendants whose objects are all switched on themselves.
// Level objects are finished before they wake, so "active" here is each object's own switch.
template <class T>
void CollectActive(engine::SceneObject& object, std::vector<T*>& out) {
    if (!object.activeSelf()) return;
    object.findAll(out);
    engine::Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) CollectActive(t.child(i)->sceneObject(), out);
}

void ReportMissingMesh(engine::SceneObject& object) {
    engine::Log::info("Dont have sharedmesgh: " + object.name(), &object);
}

// A copy of the mesh with its vertices, UVs and tangents, and one colour per vertex.
std::shared_ptr<engine::Mesh> ColouredCopy(const engine::Mesh& shared, std::vector<engine::Color> colors) {
    auto copy = std::make_shared<engine::Mesh>();
    copy->vertices = shared.vertices;
    copy->uv0 = shared.uv0;
    copy->tangents = shared.tangents;
    copy->colors = std::move(colors);
    copy->setBounds(shared.bounds());
    return copy;
}

// Meshes of the object and its active descendants take the colour, or else the object's own sprite.
void Recolour(engine::SceneObject& object, engine::Color color) {
    std::vector<engine::MeshDraw*> meshes;
    CollectActive(object, meshes);
    if (!meshes.empty()) {
        for (engine::MeshDraw* draw : meshes) {
            if (!draw->mesh) {
                ReportMissingMesh(object);
                continue;
            }
            const engine::Mesh& shared = *draw->mesh;
            // One colour per vertex, whatever the number of texture coordinates.
            auto copy = ColouredCopy(shared, std::vector<engine::Color>(shared.vertices.size(), color));
            copy->setTriangles(shared.allTriangles());
            draw->mesh = std::move(copy);
        }
        return;
    }
    if (auto* sprite = object.find<engine::SpriteDraw>()) sprite->color = color;
}

}  // namespace

void AddColorIndexComponent::Apply() {
    engine::SceneObject& object = sceneObject();
    if (object.find<BixGround2D>()) return;  // the ground colours itself
    std::vector<AddCustomizeColorPerMaterialComponent*> customizers;
    CollectActive(object, customizers);
    if (!customizers.empty()) {
        for (AddCustomizeColorPerMaterialComponent* c : customizers) c->Customize(ColorIndex);
        return;
    }
    if (const auto color = BixConfiguration::Instance()->PaletteColor(ColorIndex)) Recolour(object, *color);
}

void AddCustomColorComponent::Apply() {
    if (sceneObject().find<BixGround2D>()) return;
    Recolour(sceneObject(), Color);
}

void AddCustomizeColorPerMaterialComponent::Customize(int colorIndex) {
    const BixConfiguration& configuration = *BixConfiguration::Instance();
    std::vector<engine::MeshDraw*> meshes;
    CollectActive(sceneObject(), meshes);
    for (engine::MeshDraw* draw : meshes) {
        if (!draw->mesh) {
            ReportMissingMesh(sceneObject());
            continue;
        }
        const engine::Mesh& shared = *draw->mesh;
        std::vector<ColorInfo> infos;
        std::vector<int> infoOf(shared.vertices.size(), -1);  // vertex index -> its entry
        bool coloured = true;
        for (int s = 0; s < shared.subMeshCount(); ++s) {
            const int diff = s < static_cast<int>(ColorDiffPerMaterial.size())
                                 ? ColorDiffPerMaterial[static_cast<std::size_t>(s)]
                                 : 0;
            const std::optional<engine::Color> c = configuration.PaletteColor(diff + colorIndex);
            if (!c) {
                coloured = false;
                break;
            }
            for (int index : shared.triangles(s)) {
                int& at = infoOf[static_cast<std::size_t>(index)];
                if (at >= 0) {
                    infos[static_cast<std::size_t>(at)].Color = *c;
                } else {
                    at = static_cast<int>(infos.size());
                    infos.push_back({index, *c});
                }
            }
        }
        if (!coloured) continue;  // an empty palette: no colour, already reported
        // By vertex index, so that a vertex no triangle uses does not shift the colours after it.
        std::vector<engine::Color> colors(shared.vertices.size(), engine::Color::white());
        for (const ColorInfo& info : infos) colors[static_cast<std::size_t>(info.Index)] = info.Color;
        auto copy = ColouredCopy(shared, std::move(colors));
        copy->setSubMeshCount(shared.subMeshCount());
        for (int s = 0; s < shared.subMeshCount(); ++s) copy->setTriangles(shared.triangles(s), s);
        draw->mesh = std::move(copy);
    }
}

}  // namespace bix
