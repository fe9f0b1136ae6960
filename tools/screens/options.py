"""The paused-game screen: sound and music volume bars, the colour swatches, a close button and the
level carousel with its cards and scroll bar; and the carousel's card, a part of its own.

The screen keeps below the top strip of the in-game bar and the pause button, so both stay in sight
and the pause button still resumes."""

from __future__ import annotations

from screens.ingame import at, receiver, round_button, screen, set_fields
from screens.menus import LEVEL_COUNT
from ui_templates import (FILL, Template, asset, binding, cmp, component, fired_binding, image, obj, rect, signal,
                          sliced_image, text)

TOP_STRIP = 110
SWATCHES = 4  # one per player colour of the configuration record
VOLUME_FILL = 353  # the fill at volume 1: 350 per unit of volume and 3 at 0
CARD = (250, 150)
CAROUSEL_WIDTH = 900  # the carousel's content width: card 0's centre is in its middle


def level_card() -> Template:
    t = Template()
    card = t.node("LevelCard", layout=rect((0, 0.5), pivot=(0.5, 0.5), size=CARD),
                  components=[image("Level0"), receiver()])
    t.add(card, component("UiButton", targetGraphic=cmp(card, "UiImage")))
    # Dims a card whose level has not been reached yet.
    fade = t.node("Fade", card, FILL, [image(tint=(0.02, 0.02, 0.06, 0.65), hit=False)], active=False)
    t.add(card, component("CardGUI", RectTransform=cmp(card, "UiRect"), Image=cmp(card, "UiImage"), Fade=obj(fade)))
    return t


def volume_bar(t: Template, panel: dict, root: dict, label: str, y: float, handler: str) -> dict:
    """A label and a bar whose fill, inside it and anchored at its left edge, shows the volume.
    Returns the fill's node."""
    t.node(f"{label}Label", panel, at(140, y, 180, 40), [text(label, size=28, alignment=3)])
    bar = t.node(f"{label}Bar", panel, at(430, y, VOLUME_FILL + 3, 30), [
        sliced_image("Bar", 6, (0.2, 0.2, 0.26, 1)), receiver()])
    fill = t.node(f"{label}Fill", bar, rect((0, 0), (0, 1), pivot=(0, 0.5), offset=(0, 0), size=(VOLUME_FILL, -6)), [
        sliced_image("Bar", 6, (0.95, 0.75, 0.3, 1), hit=False)])
    knob = t.node(f"{label}Knob", bar, rect((0, 0), (0, 1), size=(12, 12)),
                  [image("Swatch", hit=False, preserveAspect=True)])
    t.add(bar, component("UiScrollbar", targetGraphic=cmp(bar, "UiImage"), value=1.0, size=0.06,
                         handle=cmp(knob, "UiRect"), changed=signal(fired_binding(root, handler))))
    return fill


def colour_picker(t: Template, panel: dict) -> dict:
    t.node("ColourLabel", panel, at(760, 470, 160, 40), [text("Colour", size=28, alignment=3)])
    picker = t.node("ColorPicker", panel, at(1010, 470, SWATCHES * 90, 90))
    marks, swatches = [], []
    for k in range(SWATCHES):
        swatch = t.node(f"Swatch{k}", picker, at(45 + 90 * k, 45, 60, 60), [image("Swatch"), receiver()])
        t.add(swatch, component("UiButton", targetGraphic=cmp(swatch, "UiImage"),
                                clicked=signal(binding(picker, "OnColorButton", k))))
        marks.append(obj(t.node(f"Selected{k}", swatch, rect(size=(80, 80)), [image("SwatchRing", hit=False)])))
        swatches.append(cmp(swatch, "UiImage"))
    t.add(picker, component("ColorPickerGUI", ColorSelection=marks, ColorImage=swatches))
    return picker


def carousel(t: Template, root: dict, bottom: float) -> None:
    """The carousel over the lower part of the panel, its bottom edge at that height of the screen.
    It is a child of the screen's root itself, where the screen looks for it."""
    # The cards run past the carousel's sides once many levels are reached: its mask shows them, and
    # lets them be tapped, only inside it.
    view = t.node("LevelCarousel", root, at(683, bottom + 120, CAROUSEL_WIDTH, 230),
                  [component("UiHitArea"), receiver(), component("UiRectMask")])
    content = t.node("ContentHolder", view, rect((0, 0.5), pivot=(0, 0.5), size=(0, CARD[1])))
    card = t.instance("Canvases/Parts/LevelCard", view, "CardTemplate", active=False)
    bar = t.node("LevelSelectorScrollbar", root, at(683, bottom - 38, CAROUSEL_WIDTH, 22), [
        sliced_image("Bar", 6, (0.2, 0.2, 0.26, 1)), receiver()])
    # The part of the bar that can be scrolled to: as wide as the levels reached allow.
    filled = t.node("LevelSelectorBackground", bar, rect((0, 0), (0, 1), pivot=(0, 0.5), size=(CAROUSEL_WIDTH, -6)),
                    [sliced_image("Bar", 6, (0.45, 0.6, 0.9, 1), hit=False)])
    knob = t.node("Knob", bar, rect((0, 0), (0, 1), size=(0, 14)), [
        sliced_image("Bar", 6, hit=False)])
    t.add(bar, component("UiScrollbar", targetGraphic=cmp(bar, "UiImage"), value=0.0, size=1 / LEVEL_COUNT,
                         handle=cmp(knob, "UiRect"),
                         changed=signal(fired_binding(view, "OnLevelSelectorSliderChanged"))))
    t.add(bar, component("OptionsLevelScrollbarGUI"))
    t.add(view, component("OptionsGUICatalogHandler",
                          LevelPictures=[asset(f"Art/Level{i}") for i in range(LEVEL_COUNT)],
                          LevelSelectorScrollbar=cmp(bar, "UiScrollbar"),
                          LevelSelectorBackground=cmp(filled, "UiRect"),
                          OptionsLevelScrollbar=cmp(bar, "OptionsLevelScrollbarGUI"),
                          ContentHolder=cmp(content, "UiRect"), CardGUITemplate=obj(card)))


def options() -> Template:
    t, root = screen("OptionsGUI")
    # Fades in and out on unscaled time, switching the screen on and off.
    t.add(root, component("HerpElement", m_Direction=7, m_HerpStateChangeAction=1, m_State=False, Duration=0.2,
                          ReferenceResolution={"x": 1366.0, "y": 768.0}, VisiblePosition={"x": 0.0, "y": 0.0}))
    below = rect((0, 0), (1, 1), pivot=(0.5, 0), size=(0, -TOP_STRIP))
    background = t.node("Background", root, below, [image(tint=(0.02, 0.02, 0.06, 0.6)), receiver()])
    panel_bottom = (768 - TOP_STRIP - 620) / 2
    panel = t.node("Panel", root, at(683, panel_bottom + 310, 1260, 620), [
        sliced_image("Panel", 8, (0.12, 0.13, 0.18, 0.96), hit=False)])
    t.node("Title", panel, at(630, 572, 400, 56), [text("Paused", size=40)])
    round_button(t, panel, "Close", at(1200, 560, 76, 76), "CloseIcon", 36,
                 component("UiButton", clicked=signal(binding(root, "OnClose"))))
    sound = volume_bar(t, panel, root, "Sound", 470, "OnSoundScrollbarChanged")
    music = volume_bar(t, panel, root, "Music", 390, "OnMusicScrollbarChanged")
    picker = colour_picker(t, panel)
    carousel(t, root, panel_bottom + 90)
    set_fields(root, "OptionsGUI", Background=obj(background), ColorPicker=cmp(picker, "ColorPickerGUI"),
               SoundScrollbarBackground=cmp(sound, "UiRect"), MusicScrollbarBackground=cmp(music, "UiRect"),
               Herp=cmp(root, "HerpElement"))
    return t


def templates() -> dict:
    return {"Canvases/Parts/LevelCard": level_card(), "Canvases/OptionsGUI": options()}
