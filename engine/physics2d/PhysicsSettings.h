#pragma once

// Physics project settings: 2D and 3D gravity, the names of the 32 layers and the layer
// collision matrices (2D and 3D). The 3D values serve formulas only; there is no 3D simulation.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector.h"

namespace engine {

class AssetStore;

class LayerMatrix {
public:
    LayerMatrix() { _rows.fill(~0u); }
    bool collides(int a, int b) const;
    // Symmetric: a with b and b with a.
    void setCollides(int a, int b, bool on);
    // Bit n set when `layer` collides with layer n.
    std::uint32_t mask(int layer) const { return valid(layer) ? _rows[static_cast<std::size_t>(layer)] : 0u; }
    static bool valid(int layer) { return layer >= 0 && layer < 32; }

private:
    std::array<std::uint32_t, 32> _rows{};
};

class PhysicsSettings {
public:
    PhysicsSettings();

    Vec2 gravity2D{0.0f, -9.81f};
    Vec3 gravity3D{0.0f, -9.81f, 0.0f};
    LayerMatrix matrix2D;
    LayerMatrix matrix3D;

    // The name of a layer, empty for an unnamed or invalid one.
    const std::string& layerName(int layer) const;
    // The layer with that name, -1 when none has it.
    int layerByName(std::string_view name) const;
    void setLayerName(int layer, std::string name);
    // 1 << (layer & 31), and the union of several.
    static std::uint32_t maskOf(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }

    // Reads the record at path (".rec.json"): gravity2D, gravity3D, layerNames (32 strings),
    // ignore2D / ignore3D (pairs of layers that do not collide). Missing parts keep their
    // defaults; false when there is no such record.
    bool load(AssetStore& assets, std::string_view path = "Settings/Physics");

    // The settings of the running engine (engine.physicsSettings()), or a default set when none
    // runs. For the static helpers of the game that have no engine in hand.
    static PhysicsSettings& current();
    static void setCurrent(PhysicsSettings* settings);

private:
    std::array<std::string, 32> _names;
};

}  // namespace engine
