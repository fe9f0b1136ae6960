"""C++ spelling of table field kinds: field types, parameter types and the headers they need."""

from __future__ import annotations

from .model import ComponentClass, Field

_VALUE = {
    "int": "std::int32_t",
    "int64": "std::int64_t",
    "float": "float",
    "bool": "bool",
    "vec2": "::bix::Vector2",
    "vec3": "::bix::Vector3",
    "quat": "::bix::Quaternion",
    "rect": "::bix::Rect",
    "body_type": "::bix::RigidbodyType2D",
    "Scenes": "::bix::Scenes",
    "CinematicEnumType": "::bix::CinematicEnumType",
    "DroneType": "::bix::DroneType",
}
# Weak handles to scene objects: empty once the object is destroyed.
_SCENE = {
    "game_object": "::engine::SceneObject",
    "transform": "::engine::Transform",
    "ViewBehaviour": "::bix::ViewBehaviour",
    "Emitter": "::bix::Emitter",
}
# Non-owning pointers to objects owned elsewhere.
_POINTER = {
    "ICamera": "::bix::ICamera",
    "IView": "::bix::IView",
    "ITriggerable": "::bix::ITriggerable",
    "IRigidbody": "::bix::IRigidbody",
    "EntityLink": "::bix::EntityLink",
    "IReactiveUI": "::bix::IReactiveUI",
    "ISafeCollector": "::bix::ISafeCollector",
    "entity<Game>": "::bix::GameEntity",
    "entity<View>": "::bix::ViewEntity",
    "entity<any>": "::bix::Entity",
}
# Passed by const reference; everything else is passed by value.
_HEAVY = {
    "string": "std::string",
    "EditorFileReference": "::bix::EditorFileReference",
    "action": "::bix::Action",
    "array<vec3>": "std::shared_ptr<std::vector<::bix::Vector3>>",
    "list<vec3>": "std::shared_ptr<std::vector<::bix::Vector3>>",
    "array<vec2>": "std::shared_ptr<std::vector<::bix::Vector2>>",
    # An object template asset, shared with the asset store.
    "object_template": "std::shared_ptr<::engine::ObjectTemplate>",
}


def listener_list(cls: ComponentClass) -> str:
    return f"::bix::ListenerList<::bix::{cls.listener_of.interface}>"


def field_type(cls: ComponentClass, f: Field) -> str:
    if f.type == "listeners":
        return listener_list(cls)
    if f.type in _VALUE:
        return _VALUE[f.type]
    if f.type in _SCENE:
        return f"::bix::SceneRef<{_SCENE[f.type]}>"
    if f.type in _POINTER:
        return _POINTER[f.type] + "*"
    return _HEAVY[f.type]


def param_type(cls: ComponentClass, f: Field) -> str:
    t = field_type(cls, f)
    if f.type == "listeners" or f.type in _HEAVY or f.type in _SCENE:
        return f"const {t}&"
    return t


def params(cls: ComponentClass, names: str = "param") -> str:
    return ", ".join(f"{param_type(cls, f)} {getattr(f, names)}" for f in cls.fields)


def args(cls: ComponentClass) -> str:
    return ", ".join(f.param for f in cls.fields)


def field_init(f: Field) -> str:
    # Every field starts at zero, false or empty; a quaternion too, not at the identity.
    return "{0.0f, 0.0f, 0.0f, 0.0f}" if f.type == "quat" else "{}"
