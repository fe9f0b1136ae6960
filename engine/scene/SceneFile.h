#pragma once

// Scene and object template files, a JSON format of our own:
//
// { "kind": "scene" | "template", "version": 1,
//   "objects": [
//     { "id": 1, "name": "Map", "layer": 0, "active": true, "static": false, "parent": <id>,
//       "transform": { "pos": [x,y,z], "rot": [x,y,z,w], "scale": [x,y,z] },
//       "components": [ { "id": 2, "type": "Map", "enabled": true, "fields": { ... } } ] },
//     { "id": 10, "template": "Templates/Drone", "parent": 1, "name": "Drone (2)", "transform": ...,
//       "set": [ { "cmp": "10:4", "fields": { ... } } ], "add": [ <component> ],
//       "remove": [ { "cmp": "10:5" } ] } ] }
//
// Ids are numbers or strings, local to the file; inside a template instance its ids are prefixed
// by the instance id ("10:4"). A parent comes before its children. A template has one root.
// Reference fields: {"obj": id}, {"cmp": id}, {"asset": "path"}, or null.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Quat.h"
#include "engine/core/Record.h"
#include "engine/core/Vector.h"

namespace engine {

struct ComponentLayout {
    std::string id;
    std::string type;
    bool enabled = true;
    Json fields = Json::object();
};

struct OverrideLayout {
    std::string component;  // prefixed id inside the instance
    Json fields = Json::object();
};

struct ObjectLayout {
    std::string id;
    std::optional<std::string> name;
    std::optional<int> layer;
    std::optional<bool> active;
    bool staticHint = false;
    std::optional<std::string> parent;
    bool hasTransform = false;
    Vec3 position;
    Quat rotation;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    std::vector<ComponentLayout> components;
    std::string templatePath;  // an instance of another template when set
    std::vector<OverrideLayout> overrides;
    std::vector<ComponentLayout> additions;
    std::vector<std::string> removals;  // prefixed ids of template components the instance leaves out
};

struct SceneLayout {
    bool isTemplate = false;
    std::vector<ObjectLayout> objects;
};

// Reads a scene or template file. On failure returns false with a message that names the file
// and what is wrong. expectTemplate: the file must be a template (with exactly one root).
bool parseSceneLayout(std::string_view text, std::string_view fileName, bool expectTemplate, SceneLayout& out,
                      std::string& error);

// The placements that the scene reader takes from a file: positions within ±10 000, scales whose
// size is 0 or 0.001 to 1000 (either way). A placement outside them is refused at the load.
inline constexpr Within kPlacedPositionRange{-10000.0, 10000.0};
inline constexpr Within kPlacedScaleRange{0.001, 1000.0, true, true};
// Whether the reader takes the value; else false with the first number it refuses.
bool positionAdmitted(const Vec3& position, double& refused);
bool scaleAdmitted(const Vec3& scale, double& refused);
// The reader's words for the number refused: "holds 3e+38, outside [-10000, 10000]", "holds 1e+30,
// whose size is neither 0 nor within [0.001, 1000]".
std::string positionRefusal(double refused);
std::string scaleRefusal(double refused);

class ObjectTemplate final : public Asset {
public:
    SceneLayout layout;
};

class SceneAsset final : public Asset {
public:
    SceneLayout layout;
};

}  // namespace engine
