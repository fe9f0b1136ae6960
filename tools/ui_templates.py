"""Builders of template files (the "template" kind the engine's scene reader takes), made for the
screens and used for the view pool's objects too.

A Template hands out object and component ids in order; node() adds an object, by default a UI
object with its UiRect, with its components, and returns it so that later fields can point at it
with obj() or cmp(). UI units are canvas units of the 1366x768 screen the canvases are laid out for.
Standard library only.
"""

from __future__ import annotations

import json
from pathlib import Path

RESOURCES = Path(__file__).resolve().parents[1] / "content" / "Resources"
CANVAS_WIDTH = 1366
CANVAS_HEIGHT = 768


def vec(x: float, y: float) -> dict:
    return {"x": float(x), "y": float(y)}


def color(r: float, g: float, b: float, a: float = 1.0) -> dict:
    return {"r": float(r), "g": float(g), "b": float(b), "a": float(a)}


def asset(path: str) -> dict:
    return {"asset": path}


def rect(lo=(0.5, 0.5), hi=None, pivot=(0.5, 0.5), offset=(0, 0), size=(100, 100)) -> dict:
    """UiRect fields: anchors as fractions of the parent, the pivot, the pivot's offset from the
    anchor point and the size beyond the anchors' span (0, 0 with stretched anchors fills them)."""
    hi = lo if hi is None else hi
    return {"anchorLo": vec(*lo), "anchorHi": vec(*hi), "pivot": vec(*pivot), "anchorOffset": vec(*offset),
            "sizeBeyondAnchors": vec(*size)}


FILL = rect((0, 0), (1, 1), size=(0, 0))


def component(kind: str, **fields) -> dict:
    return {"type": kind, "fields": fields} if fields else {"type": kind}


def image(sprite: str | None = None, tint=(1, 1, 1, 1), hit: bool = True, **fields) -> dict:
    if sprite is not None:
        fields["sprite"] = asset(f"Art/{sprite}")
    return component("UiImage", color=color(*tint), hitTarget=hit, **fields)


def sliced_image(sprite: str, border: float, tint=(1, 1, 1, 1), hit: bool = True) -> dict:
    """An image cut in nine: the same border (sprite pixels, canvas units on screen) on every side."""
    c = image(sprite, tint, hit)
    c["fields"].update(kind=1, sliceBorder={"x": float(border), "y": float(border), "z": float(border),
                                            "w": float(border)})
    return c


def filled_image(tint=(1, 1, 1, 1), hit: bool = False, sprite: str | None = None, amount: float = 1.0) -> dict:
    """An image filled from the left to a fraction of its rectangle."""
    c = image(sprite, tint, hit)
    c["fields"].update(kind=2, fillMethod=0, fillOrigin=0, fillAmount=float(amount))
    return c


def text(value: str, size: int = 32, tint=(1, 1, 1, 1), alignment: int = 4, hit: bool = False, **fields) -> dict:
    # alignment 4 centres the lines both ways.
    return component("UiText", text=value, fontSize=size, alignment=alignment, color=color(*tint), hitTarget=hit,
                     **fields)


def binding(target: dict, method: str, argument: int | None = None) -> dict:
    """A signal binding calling the method of the target object (obj() of a node); an int argument
    is passed as a constant."""
    b = {"target": {"obj": target["id"]}, "method": method}
    if argument is not None:
        b.update({"argument": 1, "int": int(argument)})
    return b


def fired_binding(target: dict, method: str) -> dict:
    """A signal binding passing on the value the signal fires with (a scroll bar's or slider's value)."""
    return {"target": {"obj": target["id"]}, "method": method, "argument": 6}


def signal(*bindings: dict) -> dict:
    return {"bindings": list(bindings)}


class Template:
    """The objects of one template file; the first node is its root."""

    def __init__(self) -> None:
        self.objects: list[dict] = []
        self._next = 1

    def _id(self) -> int:
        self._next += 1
        return self._next - 1

    def node(self, name: str, parent: dict | None = None, layout: dict | None = None,
             components: list[dict] | None = None, active: bool = True, ui: bool = True,
             layer: int | None = None) -> dict:
        """Adds an object under parent (none: the root) with a UiRect of the layout (default: fill
        the parent) and the components, which get their ids here."""
        obj = {"id": self._id(), "name": name}
        if parent is not None:
            obj["parent"] = parent["id"]
        if layer is not None:
            obj["layer"] = layer
        if not active:
            obj["active"] = False
        obj["components"] = []
        if ui:
            self.add(obj, {"type": "UiRect", "fields": dict(FILL if layout is None else layout)})
        for c in components or []:
            self.add(obj, c)
        self.objects.append(obj)
        return obj

    def instance(self, path: str, parent: dict, name: str | None = None, active: bool = True) -> dict:
        """Adds a copy of another template (its path without ".tpl.json") under parent; inside it
        ids are prefixed by the instance's id, "<id>:<inner id>"."""
        obj = {"id": self._id(), "template": path, "parent": parent["id"]}
        if name is not None:
            obj["name"] = name
        if not active:
            obj["active"] = False
        self.objects.append(obj)
        return obj

    def add(self, node: dict, c: dict, at: int | None = None) -> dict:
        """Adds a component to a node made before (for fields that point at later nodes), last or
        at the index given."""
        entry = {"id": self._id(), **c}
        node["components"].insert(len(node["components"]) if at is None else at, entry)
        return entry

    def document(self) -> dict:
        return {"kind": "template", "version": 1, "objects": self.objects}


def obj(node: dict) -> dict:
    return {"obj": node["id"]}


def component_of(node: dict, kind: str) -> dict:
    """The node's component of that type."""
    for c in node["components"]:
        if c["type"] == kind:
            return c
    raise KeyError(f"{node['name']} has no {kind}")


def cmp(node: dict, kind: str) -> dict:
    """A reference to the node's component of that type."""
    return {"cmp": component_of(node, kind)["id"]}


def encode(document: dict) -> str:
    """The file's text: one object per line, so that a change shows as a change of that object."""
    lines = [json.dumps(o, separators=(", ", ": ")) for o in document["objects"]]
    return '{"kind": "template", "version": 1, "objects": [\n  ' + ",\n  ".join(lines) + "]}\n"
