"""The screens of play: the dark frame around a level, the in-game bar with the health bar, the
hidden frame-rate screen, the alien body's attack and shield buttons, the floating joystick's
picture, the pause button, the cinematic's tap area and the debug screen.

Every screen's root fills the screen and starts switched off: its rule switches it on. Only the
graphics of controls carry a raycast receiver, so a finger anywhere else on the left half steers."""

from __future__ import annotations

from ui_templates import (FILL, Template, asset, binding, cmp, color, component, component_of, filled_image,
                          fired_binding, image, obj, rect, signal, sliced_image, text)

def at(x: float, y: float, w: float, h: float, corner=(0, 0)) -> dict:
    """A rectangle of size (w, h) centred at (x, y) from a corner of the parent: (0, 0) lower left,
    (1, 1) upper right, with x and y pointing into the parent."""
    cx, cy = corner
    return rect((cx, cy), pivot=(0.5, 0.5), offset=(x if cx == 0 else -x, y if cy == 0 else -y), size=(w, h))


def receiver() -> dict:
    return component("UIRaycastReceiver")


def screen(kind: str) -> tuple[Template, dict]:
    """A template whose root fills the screen, starts switched off and carries the screen's class."""
    t = Template()
    root = t.node(kind, active=False, components=[component(kind)])
    return t, root


def set_fields(node: dict, kind: str, **fields) -> None:
    """Fills in the fields of the node's component of that type (for fields pointing at children)."""
    component_of(node, kind)["fields"] = fields


def round_button(t: Template, parent: dict, name: str, layout: dict, icon: str, icon_size: float,
                 control: dict) -> tuple[dict, dict]:
    """A disc with an icon: the disc takes the pointer, the control is on the disc. Returns the
    disc's node and the icon's."""
    disc = t.node(name, parent, layout, [image("RoundButton", preserveAspect=True), receiver()])
    t.add(disc, control | {"fields": control["fields"] | {"targetGraphic": cmp(disc, "UiImage")}})
    glyph = t.node("Icon", disc, rect(size=(icon_size, icon_size)), [image(icon, hit=False, preserveAspect=True)])
    return disc, glyph


def dark_frame() -> Template:
    t = Template()
    t.node("DarkFrameGUI", active=False, components=[
        component("DarkFrameGUI"),
        sliced_image("DarkFrame", 60, hit=False)])
    return t


def in_game() -> Template:
    t, root = screen("InGameGUI")
    # The bar sits at the top of the middle band, where a player high up fades it.
    bar = t.node("PlayerHealthBar", root, rect((0.5, 1), pivot=(0.5, 1), offset=(0, -28), size=(520, 40)))
    background = t.node("BackgroundBar", bar, FILL, [
        sliced_image("Bar", 6, (0.08, 0.08, 0.12, 0.8), hit=False)])
    fill = t.node("Bar", bar, rect((0, 0), (1, 1), size=(-10, -10)), [
        filled_image((0.35, 0.85, 0.4, 1))])
    t.add(bar, component("PlayerHealthBarGUI", BackgroundBar=cmp(background, "UiImage"), Bar=cmp(fill, "UiImage"),
                         EndColor=color(1.0, 0.3, 0.25), TimeBeforeBlink=0.6, BlinkDuration=0.25))
    set_fields(root, "InGameGUI", PlayerHealthBarGUI=cmp(bar, "PlayerHealthBarGUI"))
    return t


def fps() -> Template:
    t, root = screen("FPSGUI")
    t.node("Rate", root, at(90, 30, 160, 40, (0, 1)), [text("FPS", size=22, alignment=3)])
    return t


def alien_attack() -> Template:
    t, root = screen("AlienAttackButtonGUI")
    button, _ = round_button(t, root, "AttackButton", at(130, 130, 170, 170, (1, 0)), "AttackIcon", 90,
                             component("UiButton", clicked=signal(binding(root, "OnAttackButtonPressed"))))
    set_fields(root, "AlienAttackButtonGUI", ButtonGO=obj(button), Button=cmp(button, "UiButton"),
               Image=cmp(button, "UiImage"))
    return t


def alien_shield() -> Template:
    t, root = screen("AlienShieldButtonGUI")
    button, _ = round_button(t, root, "ShieldButton", at(320, 105, 140, 140, (1, 0)), "ShieldIcon", 76,
                             component("PointerHandler", onPointerDown=signal(binding(root, "OnShieldPressed")),
                                       onPointerUp=signal(binding(root, "OnShieldReleased"))))
    set_fields(root, "AlienShieldButtonGUI", ButtonGO=obj(button))
    return t


def touch_controller() -> Template:
    t, root = screen("PlayerTouchControllerGUI")
    # Placed by the finger in screen pixels from the lower left; until then where a left thumb rests.
    rest = (200, 200)
    circle = t.node("Circle", root, at(*rest, 214, 214), [image("JoystickRing", hit=False)])
    pivot = t.node("Pivot", root, at(*rest, 24, 24), [image("Swatch", tint=(1, 1, 1, 0.6), hit=False)])
    handle = t.node("Handle", root, at(*rest, 92, 92), [image("JoystickHandle", hit=False)])
    set_fields(root, "PlayerTouchControllerGUI", Handle=cmp(handle, "UiRect"), Pivot=cmp(pivot, "UiRect"),
               Circle=cmp(circle, "UiRect"))
    return t


def pause_button() -> Template:
    t, root = screen("InGamePauseButtonGUI")
    _, icon = round_button(t, root, "PauseButton", at(70, 62, 96, 96, (1, 1)), "PauseIcon", 52,
                           component("UiButton", clicked=signal(binding(root, "OnSwitch"))))
    set_fields(root, "InGamePauseButtonGUI", Image=cmp(icon, "UiImage"), PauseImage=asset("Art/PauseIcon"),
               PlayImage=asset("Art/PlayIcon"))
    return t


def cinematic() -> Template:
    t = Template()
    root = t.node("CinematicGUI", active=False, components=[component("CinematicGUI"), component("UiHitArea"),
                                                           receiver()])
    t.add(root, component("UiButton", transition=0, clicked=signal(binding(root, "OnTap"))))
    t.node("Hint", root, at(0, 40, 600, 40, (0.5, 0)),
           [text("Tap to continue", size=24, tint=(1, 1, 1, 0.7))])
    return t


def debug() -> Template:
    t, root = screen("DebugGUI")
    toggle = t.node("ShowHide", root, at(70, 170, 110, 48, (0, 1)), [
        sliced_image("Panel", 8, (0.2, 0.2, 0.25, 0.9)),
        receiver(), component("UiButton", clicked=signal(binding(root, "OnShowHideButtonClick")))])
    t.node("Label", toggle, FILL, [text("Debug", size=22)])
    content = t.node("Content", root, rect((0, 1), pivot=(0, 1), offset=(16, -200), size=(440, 540)), [
        sliced_image("Panel", 8, (0.1, 0.1, 0.14, 0.9))],
        active=False)
    entries = t.node("Entries", content, FILL, [
        component("UiRowLayout", vertical=True, spacing=8.0,
                  padding={"left": 12.0, "right": 12.0, "top": 12.0, "bottom": 12.0})])
    # One slider entry, copied under the entries for each value that is tuned. It waits switched on
    # under a switched-off holder, so that its copies are on.
    holder = t.node("Templates", content, active=False)
    entry = t.node("FloatEntry", holder, rect((0, 1), pivot=(0, 1), offset=(12, -12), size=(416, 64)))
    name = t.node("Name", entry, rect((0, 0.5), (1, 1), size=(0, 0)), [text("", size=20, alignment=3)])
    slider = t.node("Slider", entry, rect((0, 0), (1, 0.5), size=(-16, -8)), [
        sliced_image("Bar", 6, (0.3, 0.3, 0.36, 1)),
        receiver()])
    slider_fill = t.node("Fill", slider, rect((0, 0), (1, 1), size=(0, 0)), [image(tint=(0.5, 0.7, 1, 1), hit=False)])
    knob = t.node("Handle", slider, rect((0, 0), (0, 1), size=(24, 8)), [image("Swatch", hit=False)])
    t.add(slider, component("UiSlider", fill=cmp(slider_fill, "UiRect"), handle=cmp(knob, "UiRect"),
                            changed=signal(fired_binding(entry, "OnChange"))))
    t.add(entry, component("FloatDebugEntry", NameText=cmp(name, "UiText"), Slider=cmp(slider, "UiSlider")))
    set_fields(root, "DebugGUI", Content=obj(content), ContentNode=obj(entries),
               FloatEntry=cmp(entry, "FloatDebugEntry"))
    return t


def templates() -> dict:
    return {
        "Canvases/DarkFrameGUI": dark_frame(),
        "Canvases/InGameGUI": in_game(),
        "Canvases/FPSGUI": fps(),
        "Canvases/AlienAttackButtonGUI": alien_attack(),
        "Canvases/AlienShieldButtonGUI": alien_shield(),
        "Canvases/PlayerTouchControllerGUI": touch_controller(),
        "Canvases/InGamePauseButtonGUI": pause_button(),
        "Canvases/CinematicGUI": cinematic(),
        "Canvases/DebugGUI": debug(),
    }
