#pragma once
// Scene objects that component fields refer to. Fields hold plain non-owning pointers: the
// scene owns these objects, and the classes are defined by the subsystems that own them.

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace bix {

class ViewBehaviour;  // base behaviour of the view of a Game entity
class Emitter;        // scene behaviour that spawns an entity when told to
class EntityLink;     // behaviour that links a scene object to one entity

}  // namespace bix
