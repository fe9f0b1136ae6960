"""The three singletons the screens stand on: the camera-space canvas every screen is put under
(one per layer and match rule), the overlay canvas, and the event system with its input module."""

from __future__ import annotations

from ui_templates import Template, component, obj

UI_LAYER = 5


def canvas_holder(kind: str, mode: int) -> Template:
    t = Template()
    root = t.node(kind, ui=False)
    canvas = t.node("Canvas", root, ui=False, layer=UI_LAYER, components=[component("Canvas", mode=mode)])
    t.add(root, component(kind, CanvasPrefab=obj(canvas)))
    return t


def event_system() -> Template:
    t = Template()
    t.node("EventSystem", ui=False,
           components=[component("UiEventHub"), component("SharedInputModule"), component("SharedEventSystem")])
    return t


def templates() -> dict:
    return {
        "Canvases/ScreenSpaceCanvas": canvas_holder("ScreenSpaceCanvas", 1),
        "Canvases/OverlayCanvas": canvas_holder("OverlayCanvas", 0),
        "EventSystems/EventSystem": event_system(),
    }
