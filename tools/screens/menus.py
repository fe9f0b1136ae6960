"""The menu screens and the two that frame every scene change: the main menu, the level list with
the template of one level's button, the three-button screen, the loading screen and the message
dialog. All are laid out on the 1366x768 canvas, y upwards from the anchor point."""

from __future__ import annotations

from ui_templates import FILL, Template, asset, binding, cmp, component, image, obj, rect, signal, text

# The panel sprite is a white rounded box with a dark rim: nine-sliced, its centre shows the tint.
PANEL_BORDER = {"x": 8.0, "y": 8.0, "z": 8.0, "w": 8.0}
PLAY_TINT = (0.30, 0.65, 0.35)
OPTIONS_TINT = (0.30, 0.45, 0.70)
BUTTON_TINT = (0.22, 0.26, 0.36)
DIALOG_TINT = (0.12, 0.14, 0.20)
# The level list: near-black buttons on a lighter slate panel, so that the red label of a level not
# reached yet stands out from its button by more than 4.5 to 1 (pure red against this tint: 4.9).
LEVEL_BUTTON_TINT = (0.04, 0.05, 0.07)
LEVEL_PANEL_TINT = (0.20, 0.24, 0.32, 0.96)
CENTER = (0.5, 0.5)

LEVEL_COUNT = 16
LEVEL_COLUMNS = 4
LEVEL_CELL = (280, 80)
LEVEL_SPACING = (24, 20)


def panel(tint, hit: bool = True) -> dict:
    made = image("Panel", tint=tint, hit=hit, sliceBorder=PANEL_BORDER)
    made["fields"]["kind"] = 1  # nine-sliced (the builder's own argument is named kind)
    return made


def button(t: Template, parent: dict, name: str, layout: dict, label: str, target: dict, method: str,
           tint=BUTTON_TINT, argument: int | None = None, label_layout: dict | None = None, size: int = 40) -> dict:
    """A panel button that calls the target's method when clicked, with its label as a child."""
    node = t.node(name, parent, layout, [panel(tint), component("UIRaycastReceiver")])
    t.add(node, component("UiButton", targetGraphic=cmp(node, "UiImage"),
                          clicked=signal(binding(target, method, argument))))
    t.node(f"{name}Label", node, label_layout or FILL, [text(label, size)])
    return node


def main_menu() -> Template:
    t = Template()
    root = t.node("MainMenuGUI")
    t.node("Title", root, rect((0.5, 1.0), pivot=(0.5, 1.0), offset=(0, -70), size=(700, 130)), [text("Bix", 110)])
    # The icon on the left half and the word on the right, so that the button's centre is its tint.
    play = button(t, root, "Play", rect(CENTER, offset=(0, -10), size=(380, 110)), "Play", root, "OnPlayButton",
                  tint=PLAY_TINT, label_layout=rect((0.5, 0.0), (1.0, 1.0), size=(0, 0)), size=44)
    t.node("PlayIcon", play, rect((0.25, 0.5), size=(60, 60)), [image("PlayIcon", hit=False)])
    button(t, root, "Options", rect(CENTER, offset=(0, -140), size=(380, 110)), "Options", root,
           "OnOptionsButton", tint=OPTIONS_TINT, size=44)
    t.add(root, component("HerpElement", m_Direction=7, m_HerpStateChangeAction=1, m_State=False, Duration=0.25))
    t.add(root, component("MainMenuGUI"))
    return t


def level_button() -> Template:
    """One level of the list; the list writes the label's text and colour when it shows."""
    t = Template()
    root = t.node("LevelButton", components=[panel(LEVEL_BUTTON_TINT), component("UIRaycastReceiver")])
    t.add(root, component("UiButton", targetGraphic=cmp(root, "UiImage"), clicked=signal(binding(root, "OnClick"))))
    t.add(root, component("LevelSelectorButtonGUI"))
    t.node("Label", root, components=[text("BakedLevel", 30)])
    return t


def level_selector() -> Template:
    t = Template()
    root = t.node("LevelSelectorGUI")
    t.node("Background", root, components=[image(tint=LEVEL_PANEL_TINT), component("UIRaycastReceiver")])
    t.node("Title", root, rect((0.5, 1.0), pivot=(0.5, 1.0), offset=(0, -40), size=(700, 90)),
           [text("Levels", 64)])
    columns, rows = LEVEL_COLUMNS, LEVEL_COUNT // LEVEL_COLUMNS
    width = columns * LEVEL_CELL[0] + (columns - 1) * LEVEL_SPACING[0]
    height = rows * LEVEL_CELL[1] + (rows - 1) * LEVEL_SPACING[1]
    # Below the title and above the bottom 230 units, where the first run's colour choice stays
    # shown over the menus.
    # Its mask keeps the buttons drawn and tapped inside the list's area.
    grid = t.node("Levels", root, rect(CENTER, offset=(0, 36), size=(width, height)), [component(
        "UiGridLayout", cellSize={"x": float(LEVEL_CELL[0]), "y": float(LEVEL_CELL[1])},
        spacing={"x": float(LEVEL_SPACING[0]), "y": float(LEVEL_SPACING[1])}, constraint=1,
        constraintCount=columns, childAlignment=1), component("UiRectMask")])
    # The object stands for its transform.
    t.add(root, component("LevelSelectorGUI", Prefab=asset("Canvases/Parts/LevelButton"), LayoutNode=obj(grid)))
    return t


def pause() -> Template:
    t = Template()
    root = t.node("PauseGUI")
    dim = t.node("Background", root, active=False,
                 components=[image(tint=(0.0, 0.0, 0.0, 0.6)), component("UIRaycastReceiver"),
                             component("HerpElement", m_Direction=7, m_HerpStateChangeAction=1, Duration=0.2)])
    content = t.node("Content", root, rect(CENTER, size=(520, 470)), active=False,
                     components=[panel(DIALOG_TINT), component("UIRaycastReceiver"), component("PointerClickBlocker"),
                                 component("HerpElement", m_Direction=0, m_HerpStateChangeAction=1, Duration=0.25)])
    for i, (name, label, method) in enumerate([("Continue", "Continue", "OnContinueButton"),
                                               ("Restart", "Restart", "OnRestartButton"),
                                               ("MainMenu", "Main menu", "OnMainMenuButton")]):
        button(t, content, name, rect(CENTER, offset=(0, 130 - 130 * i), size=(380, 100)), label, root, method)
    t.add(root, component("PauseGUI", BackgroundHerp=cmp(dim, "HerpElement"), ContentHerp=cmp(content, "HerpElement")))
    return t


def loading() -> Template:
    """The panel turns in from nothing and covers the screen, and stays until the new scene is
    there. The frozen picture of the old scene lies under the panel's white, so the change never
    shows the old level again once the panel covers it, nor a flash when the picture goes."""
    t = Template()
    root = t.node("LoadingGUIInternal")
    temp = t.node("Temp", root, active=False)
    picture = t.node("Picture", temp, active=False, components=[component("UiTextureView", hitTarget=False)])
    white = t.node("White", temp, components=[image(tint=(1, 1, 1, 1), hit=False)])
    t.node("Logo", temp, rect(CENTER, size=(256, 128)), [image("Logo", hit=False, preserveAspect=True)])
    t.add(root, component("LoadingGUIInternal", TargetImage=cmp(picture, "UiTextureView"),
                          WhiteRenderer=cmp(white, "UiImage"), Temp=cmp(temp, "UiRect"), Duration=0.3,
                          StartScale=0.0))
    return t


def message() -> Template:
    """A dimmed screen that takes every touch (a touch beside the box cancels), and the box with the
    title, the text and the row of buttons."""
    t = Template()
    root = t.node("MessageGUI")
    blocker = t.node("Blocker", root, components=[image(tint=(0.0, 0.0, 0.0, 0.55)), component("UIRaycastReceiver")])
    t.add(blocker, component("UiButton", transition=0, clicked=signal(binding(root, "OnBackButton"))))
    box = t.node("Box", root, rect(CENTER, size=(820, 400)),
                 [panel(DIALOG_TINT), component("UIRaycastReceiver"), component("PointerClickBlocker")])
    label = t.node("Label", box, rect((0.5, 1.0), pivot=(0.5, 1.0), offset=(0, -28), size=(760, 64)),
                   [text("", 44)])
    body = t.node("Text", box, rect(CENTER, offset=(0, 20), size=(740, 170)), [text("", 28, wrap=True)])
    row = t.node("Buttons", box, rect((0.5, 0.0), pivot=(0.5, 0.0), offset=(0, 32), size=(740, 90)),
                 [component("UiRowLayout", spacing=40.0, childAlignment=4, controlWidth=False, controlHeight=False,
                            expandWidth=False, expandHeight=False)])
    yes = button(t, row, "YesButton", rect(CENTER, size=(240, 90)), "Yes", root, "OnYesButton", tint=PLAY_TINT)
    no = button(t, row, "NoButton", rect(CENTER, size=(240, 90)), "No", root, "OnNoButton")
    t.add(root, component("MessageGUI", Label=cmp(label, "UiText"), Text=cmp(body, "UiText"), YesButton=obj(yes),
                          NoButton=obj(no)))
    return t


def templates() -> dict:
    # The screens in the order of the screen table; the level button is the list's part.
    return {
        "Canvases/MainMenuGUI": main_menu(),
        "Canvases/LevelSelectorGUI": level_selector(),
        "Canvases/PauseGUI": pause(),
        "Canvases/LoadingGUIInternal": loading(),
        "Canvases/MessageGUI": message(),
        "Canvases/Parts/LevelButton": level_button(),
    }
