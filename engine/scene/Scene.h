#pragma once

// A loaded scene: a name, its place in the build list and its root objects in order.

#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class SceneObject;

class Scene final : public EngineObject {
public:
    const std::string& name() const { return name_; }
    std::string_view logName() const override { return name_; }
    // Position in the build list, -1 for a scene made at run time.
    int buildIndex() const { return buildIndex_; }
    bool loaded() const { return loaded_; }
    bool persistent() const { return persistent_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    SceneObject* root(int index) const { return roots_[static_cast<std::size_t>(index)]; }
    void roots(std::vector<SceneObject*>& out) const { out.insert(out.end(), roots_.begin(), roots_.end()); }

private:
    friend class World;
    friend class Transform;
    Scene(std::string name, int buildIndex, bool persistent)
        : name_(std::move(name)), buildIndex_(buildIndex), persistent_(persistent) {}
    std::string name_;
    int buildIndex_ = -1;
    bool loaded_ = true;
    bool persistent_ = false;
    std::vector<SceneObject*> roots_;
};

}  // namespace engine
