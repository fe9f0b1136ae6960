/*
 * Holds the layer names, gravity and collision matrices, and fills them from a settings record.
 * Each matrix row is a 32-bit mask, so a lookup is one shift. A process-wide pointer selects the
 * set that current() hands out, with a default set standing in while it is null.
 */
#include "engine/physics2d/PhysicsSettings.h"

#include "engine/scene/Assets.h"

namespace engine {

namespace {
PhysicsSettings*& currentSettings() {
    static PhysicsSettings* settings = nullptr;
    return settings;
}
}  // namespace

bool LayerMatrix::collides(int a, int b) const {
    if (!valid(a) || !valid(b)) return false;
    return (_rows[static_cast<std::size_t>(a)] >> b) & 1u;
}

void LayerMatrix::setCollides(int a, int b, bool on) {
    if (!valid(a) || !valid(b)) return;
    // Both rows change together, as collides() reads only row a: switching off 2 and 5 clears bit
    // 5 of row 2 and bit 2 of row 5.
    auto set = [on](std::uint32_t& row, int bit) { row = on ? (row | (1u << bit)) : (row & ~(1u << bit)); };
    set(_rows[static_cast<std::size_t>(a)], b);
    set(_rows[static_cast<std::size_t>(b)], a);
}

PhysicsSettings::PhysicsSettings() {
    _names[0] = "Default";
    _names[2] = "IgnoreRaycast";
    _names[5] = "UI";
}

const std::string& PhysicsSettings::layerName(int layer) const {
    static const std::string none;
    return LayerMatrix::valid(layer) ? _names[static_cast<std::size_t>(layer)] : none;
}

int PhysicsSettings::layerByName(std::string_view name) const {
    // Unnamed layers hold an empty string, so an empty name would match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (_names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

void PhysicsSettings::setLayerName(int layer, std::string name) {
    if (LayerMatrix::valid(layer)) _names[static_cast<std::size_t>(layer)] = std::move(name);
}

namespace {
struct LayerPair {
    // -1 is no valid layer, so setCollides() ignores a pair that keeps a default.
    int a = -1;
    int b = -1;
    template <class V>
    void fields(V& v) {
        v("a", a);
        v("b", b);
    }
};

struct SettingsRecord {
    Vec2 gravity2D{0.0f, -9.81f};
    Vec3 gravity3D{0.0f, -9.81f, 0.0f};
    std::vector<std::string> layerNames;
    std::vector<LayerPair> ignore2D;
    std::vector<LayerPair> ignore3D;
    template <class V>
    void fields(V& v) {
        v("gravity2D", gravity2D);
        v("gravity3D", gravity3D);
        v("layerNames", layerNames);
        v("ignore2D", ignore2D);
        v("ignore3D", ignore3D);
    }
};
}  // namespace

bool PhysicsSettings::load(AssetStore& assets, std::string_view path) {
    auto r = assets.loadRecord<SettingsRecord>(path);
    if (!r) return false;
    gravity2D = r->gravity2D;
    gravity3D = r->gravity3D;
    // A shorter list leaves the remaining names as they were.
    for (std::size_t i = 0; i < r->layerNames.size() && i < 32; ++i) _names[i] = r->layerNames[i];
    // Back to all layers colliding, so that pairs ignored by an earlier load do not linger.
    matrix2D = LayerMatrix();
    matrix3D = LayerMatrix();
    for (const LayerPair& p : r->ignore2D) matrix2D.setCollides(p.a, p.b, false);
    for (const LayerPair& p : r->ignore3D) matrix3D.setCollides(p.a, p.b, false);
    return true;
}

PhysicsSettings& PhysicsSettings::current() {
    static PhysicsSettings fallback;
    PhysicsSettings* s = currentSettings();
    return s ? *s : fallback;
}

// The pointer is not owned: the settings must stay alive until another set or null replaces them.
void PhysicsSettings::setCurrent(PhysicsSettings* settings) { currentSettings() = settings; }

}  // namespace engine
