#pragma once
// Scene objects that component fields refer to. A field holds a weak handle: it reads as empty
// once the object is destroyed, and a component never owns or frees the object. The classes are
// defined by the subsystems that own them.

#include "engine/core/Object.h"

namespace engine {
class ObjectTemplate;  // the template assets that new scene objects are made from
class SceneObject;
class Transform;
}  // namespace engine

namespace bix {

class ViewBehaviour;  // base behaviour of the view of a Game entity
class Emitter;        // scene behaviour that spawns an entity when told to
class EntityLink;     // behaviour that links a scene object to one entity

template <class T>
using SceneRef = ::engine::Ref<T>;

}  // namespace bix
