#!/usr/bin/env python3
"""Writes the scenes around the levels, the same bytes every run.

  Scenes/StartUp.scene.json    first of the build list: on a canvas of its own over the menu, the
                               studio logo centred on an opaque panel, and the first run's colour
                               choice (a swatch per player colour and the control that goes on to
                               the game) on a dimmer that takes the pointer; and the camera
  Anim/Screens/logo_panel.clip.json
                               switches the logo's panel off when the logo's sequence is over
  Scenes/Loading.scene.json    second of the build list: the loading camera with its capture camera
  Scenes/Main_Menu.scene.json  the menu scene: a camera and a plain backdrop behind the main menu

Standard library only. Run it from anywhere:
    python3 tools/make_menu_scenes.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import argparse
import json
from pathlib import Path

from levels.builder import RESOURCES, Scene, component, sprite
from ui_templates import FILL, binding, image, rect, signal, text

BACKGROUND = {"r": 0.08, "g": 0.10, "b": 0.14, "a": 1.0}
MENU_SKY = {"r": 0.55, "g": 0.78, "b": 0.95, "a": 1.0}
# As many swatches as the configuration record has player colours.
COLOR_COUNT = len(json.loads((RESOURCES / "BixConfiguration.rec.json").read_text())["fields"]["PlayerColors"])
SWATCH_SIZE = 100
SWATCH_STEP = 130
# The colour choice's canvas draws over the main menu (layer 0) and under the loading screen (100)
# and the message dialog (110). It is a camera-space canvas like theirs, so that the pointer ranks
# it among them by that order too: an overlay canvas would take every tap from the screens above.
PICKER_CANVAS_ORDER = 60
CAMERA_SPACE = 1
DIMMER = (0.0, 0.0, 0.0, 0.6)
LOGO_SIZE = (512, 256)  # the studio graphic's 64 x 32 pixels, eight times
# The logo's fade in, hold and fade out, in seconds of scaled time.
LOGO_SEQUENCE = 0.7 + 1.5 + 0.7
PANEL_CLIP = "Anim/Screens/logo_panel"


def camera(scene: Scene, name: str, background: dict, extra: list[dict] | None = None) -> dict:
    return scene.add(name, (0, 0, -10), [component("Camera", isMain=True, verticalFov=20.0, background=background)]
                     + (extra or []))


def child(scene: Scene, parent: dict, name: str, components: list[dict], active: bool = True) -> dict:
    node = scene.add(name, (0, 0, 0), components)
    node["parent"] = parent["id"]
    if not active:
        node["active"] = False
    return node


def ui(layout: dict, *components: dict) -> list[dict]:
    return [{"type": "UiRect", "fields": dict(layout)}, *components]


def start_up() -> dict:
    """The canvas draws, back to front: the opaque panel that hides the menu while the logo's
    sequence runs (its clip switches it off when the logo has faded out), the logo centred on it,
    and the colour choice, whose full-screen dimmer takes the pointer so that nothing under the
    choice can be clicked."""
    scene = Scene()
    camera(scene, "MainCamera", BACKGROUND)
    canvas = scene.add("Canvas", (0, 0, 0), [component("Canvas", mode=CAMERA_SPACE, sortOrder=PICKER_CANVAS_ORDER),
                                             component("OptimizedCanvasScaler"), component("UIGraphicRaycaster"),
                                             component("ClipPlayer", defaultClip={"asset": PANEL_CLIP},
                                                       clips=[{"asset": PANEL_CLIP}], playOnEnable=True)],
                       layer=5)
    panel_colour = tuple(BACKGROUND[k] for k in "rgba")
    child(scene, canvas, "LogoPanel", ui(FILL, image(tint=panel_colour), component("UIRaycastReceiver")))
    logo = child(scene, canvas, "Logo", ui(rect(size=LOGO_SIZE), image("Logo", tint=(1, 1, 1, 0), hit=False,
                                                                        preserveAspect=True)))

    group = child(scene, canvas, "ColorPickerGroup", ui(FILL, component("UiGroup", alpha=0.0, interactable=False)))
    child(scene, group, "Dimmer", ui(FILL, image(tint=DIMMER), component("UIRaycastReceiver")))
    # The choice along the bottom of the screen, in a band 150 high and 1300 wide, 15 above the edge;
    # the picker is one of the group's own children, where the logo looks for it.
    child(scene, group, "Prompt", ui(rect((0.5, 0.0), pivot=(0.0, 1.0), offset=(-630, 165), size=(560, 40)),
                                     text("Choose your colour", 30, alignment=3)))
    picker = child(scene, group, "ColorPicker", ui(rect((0.5, 0.0), pivot=(0.5, 0.0), offset=(0, 15),
                                                        size=(1300, 150))))
    marks, images = [], []
    for k in range(COLOR_COUNT):
        x = -520 + SWATCH_STEP * k
        swatch = child(scene, picker, f"Swatch{k}", ui(
            rect((0.5, 0.0), offset=(x, 70), size=(SWATCH_SIZE, SWATCH_SIZE)), image("Swatch"),
            component("UIRaycastReceiver"),
            component("UiButton", clicked=signal(binding(picker, "OnColorButton", k)))))
        images.append({"cmp": swatch["components"][1]["id"]})
        mark = child(scene, swatch, f"Selection{k}", ui(rect((0.5, 0.0), pivot=(0.5, 1.0), offset=(0, -6),
                                                             size=(80, 10)), image(hit=False)), active=False)
        marks.append({"obj": mark["id"]})
    picker["components"].append({"id": scene.id(), "type": "ColorPickerGUI",
                                 "fields": {"ColorSelection": marks, "ColorImage": images}})
    go_on = child(scene, group, "Continue", ui(rect((0.5, 0.0), offset=(450, 85), size=(320, 100)),
                                               image("Panel", tint=(0.30, 0.65, 0.35)),
                                               component("UIRaycastReceiver"),
                                               component("UiButton", clicked=signal(binding(logo, "LoadNextScene")))))
    go_on["components"][1]["fields"]["kind"] = 1
    go_on["components"][1]["fields"]["sliceBorder"] = {"x": 8.0, "y": 8.0, "z": 8.0, "w": 8.0}
    child(scene, go_on, "ContinueLabel", ui(FILL, text("Continue", 40)))

    logo["components"].append({"id": scene.id(), "type": "Logo", "fields": {
        "WenmoorImage": {"cmp": logo["components"][1]["id"]},
        "ColorPickerGroup": {"cmp": group["components"][1]["id"]}}})
    return {"kind": "scene", "version": 1, "objects": scene.objects}


def panel_clip() -> dict:
    """The logo panel shows until the logo's fade in, hold and fade out are over."""
    return {"length": LOGO_SEQUENCE, "curves": [
        {"path": "LogoPanel", "property": "active", "keys": [[0, 1.0], [LOGO_SEQUENCE, 0.0]]}]}


def loading() -> dict:
    """Only seen under the loading screen's panel: the capture camera's picture, with the loading
    camera's own laid over it. The loading camera is loaded switched off, so that it draws nothing
    over the old scene while that scene's last pictures show and are frozen; the loading screen
    switches it on when the loading scene takes over."""
    scene = Scene()
    cam = camera(scene, "LoadingCamera", BACKGROUND)
    cam["components"][0]["enabled"] = False
    capture = child(scene, cam, "CaptureCamera", [
        {"type": "Camera", "enabled": False, "fields": {"verticalFov": 20.0, "background": BACKGROUND}}])
    cam["components"].append({"id": scene.id(), "type": "LoadingCameraScript", "fields": {
        "CaptureCamera": {"cmp": capture["components"][0]["id"]}, "material": {"asset": "Materials/LoadingComposite"}}})
    return {"kind": "scene", "version": 1, "objects": scene.objects}


def main_menu() -> dict:
    """Sky, and a strip of ground along the bottom of the picture."""
    scene = Scene()
    camera(scene, "MainCamera", MENU_SKY)
    strip = sprite("Block")
    strip["fields"]["color"] = {"r": 0.35, "g": 0.6, "b": 0.3, "a": 1.0}
    ground = scene.add("Backdrop", (0, -1.6, 0), [strip])
    ground["transform"]["scale"] = [30.0, 2.0, 1.0]
    return {"kind": "scene", "version": 1, "objects": scene.objects}


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("out", type=Path, nargs="?", default=RESOURCES)
    args = parser.parse_args()
    scenes = args.out / "Scenes"
    scenes.mkdir(parents=True, exist_ok=True)
    for name, scene in [("StartUp", start_up()), ("Loading", loading()), ("Main_Menu", main_menu())]:
        (scenes / f"{name}.scene.json").write_text(json.dumps(scene, indent=1) + "\n")
    clip = args.out / f"{PANEL_CLIP}.clip.json"
    clip.parent.mkdir(parents=True, exist_ok=True)
    clip.write_text(json.dumps(panel_clip(), indent=1) + "\n")


if __name__ == "__main__":
    main()
