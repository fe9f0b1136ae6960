/*
 * Keeps the list of a world's switched-on renderers, gives renderers their own copies of shared
 * materials, and works out their local boxes. A listed component remembers its index in the list,
 * and -1 means unlisted; that makes removal independent of the list's length and lets repeated
 * calls of add and remove do nothing.
 */
#include "engine/render/Renderers.h"

namespace engine {

void DrawComponent::onSwitchOn() { world().module<RenderRegistry>().add(*this); }

void DrawComponent::onSwitchOff() {
    if (RenderRegistry* registry = world().findModule<RenderRegistry>()) registry->remove(*this);
}

void RenderRegistry::add(DrawComponent& r) {
    if (r._slot >= 0) return;
    r._serial = _nextSerial++;
    r._slot = static_cast<int>(_renderers.size());
    _renderers.push_back(&r);
}

void RenderRegistry::reserve(World& world) {
    std::vector<DrawComponent*> all;
    world.findAll(all, true);
    _renderers.reserve(all.size());
}

void RenderRegistry::remove(DrawComponent& r) {
    if (r._slot < 0) return;
    const auto slot = static_cast<std::size_t>(r._slot);
    // Order in the list does not matter: the serial decides ties when sorting.
    _renderers[slot] = _renderers.back();
    // The last entry moves into the gap and must learn its new index. If the removed renderer is
    // itself the last, this writes to its own slot, so -1 is set only afterwards.
    _renderers[slot]->_slot = r._slot;
    _renderers.pop_back();
    r._slot = -1;
}

Material& SpriteDraw::materialInstance() {
    // A pointer that differs from the remembered copy means another material was assigned since,
    // and that one is copied afresh.
    if (!sharedMaterial || sharedMaterial.get() != _instance) {
        sharedMaterial = sharedMaterial ? sharedMaterial->instance() : Material().instance();
        _instance = sharedMaterial.get();
    }
    return *sharedMaterial;
}

Bounds SpriteDraw::localBounds() const {
    if (!sprite) return {};
    const auto& v = sprite->vertices();
    Bounds b = Bounds::fromMinMax({v[0].x, v[0].y, 0.0f}, {v[0].x, v[0].y, 0.0f});
    for (const Vec2& p : v) b.encapsulate({p.x, p.y, 0.0f});
    return b;
}

Material* MeshDraw::materialInstance(int submesh) {
    if (submesh < 0 || static_cast<std::size_t>(submesh) >= sharedMaterials.size()) return nullptr;
    const auto i = static_cast<std::size_t>(submesh);
    AssetRef<Material>& slot = sharedMaterials[i];
    if (!slot) return nullptr;
    // New entries are null and so match no material, which makes the first request for each
    // submesh create a copy.
    if (_instances.size() < sharedMaterials.size()) _instances.resize(sharedMaterials.size(), nullptr);
    if (slot.get() != _instances[i]) {
        slot = slot->instance();
        _instances[i] = slot.get();
    }
    return slot.get();
}

Bounds MeshDraw::localBounds() const { return mesh ? mesh->bounds() : Bounds{}; }

}  // namespace engine
