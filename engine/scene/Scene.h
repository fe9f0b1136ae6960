#pragma once

// A loaded scene: a name, its place in the build list and its root objects in order.

#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class SceneObject;

class Scene final : public EngineObject {
public:
    const std::string& name() const { return _name; }
    std::string_view logName() const override { return _name; }
    // Position in the build list, -1 for a scene made at run time.
    int buildIndex() const { return _buildIndex; }
    bool loaded() const { return _loaded; }
    bool persistent() const { return _persistent; }
    int rootCount() const { return static_cast<int>(_roots.size()); }
    SceneObject* root(int index) const { return _roots[static_cast<std::size_t>(index)]; }
    void roots(std::vector<SceneObject*>& out) const { out.insert(out.end(), _roots.begin(), _roots.end()); }

private:
    friend class World;
    friend class Transform;
    Scene(std::string name, int buildIndex, bool persistent)
        : _name(std::move(name)), _buildIndex(buildIndex), _persistent(persistent) {}
    std::string _name;
    int _buildIndex = -1;
    bool _loaded = true;
    bool _persistent = false;
    std::vector<SceneObject*> _roots;
};

}  // namespace engine
