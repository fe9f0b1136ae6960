/*
 * Fills the scene type catalog with the UI's behaviours, pairing each class with a text name. The
 * plain widget types are delegated to their own registration function, and the screens, controls,
 * debug, loading and menu types follow one by one. Nothing here discovers types by itself, so a
 * new behaviour has to be added by hand together with its header.
 */
#include "ui/UITypes.h"

#include "engine/scene/TypeCatalog.h"
#include "ui/controls/ControlScreens.h"
#include "ui/controls/ControlWidgets.h"
#include "ui/debug/DebugScreens.h"
#include "ui/hud/InGameScreens.h"
#include "ui/hud/MessageGUI.h"
#include "ui/loading/LoadingGUIInternal.h"
#include "ui/loading/Logo.h"
#include "ui/menus/ColorPickerGUI.h"
#include "ui/menus/Menus.h"
#include "ui/screens/GUIVisibility.h"
#include "ui/screens/ScreenCanvases.h"
#include "ui/widgets/WidgetTypes.h"

namespace bix {

// The names are written out as literals and each equals its class name. They are not derived from
// the type, so renaming a class does not change the string under which it is registered.
void RegisterUITypes(engine::TypeCatalog& catalog) {
    // The widget types have no lines of their own below; they enter the catalog through this call.
    RegisterWidgetTypes(catalog);
    catalog.add<GUIVisibilityBehaviour>("GUIVisibilityBehaviour");
    catalog.add<GUIHerpInvoker>("GUIHerpInvoker");
    catalog.add<GUIInitializer>("GUIInitializer");
    catalog.add<ScreenSpaceCanvas>("ScreenSpaceCanvas");
    catalog.add<OverlayCanvas>("OverlayCanvas");
    catalog.add<SharedEventSystem>("SharedEventSystem");
    catalog.add<SharedInputModule>("SharedInputModule");
    catalog.add<DarkFrameGUI>("DarkFrameGUI");
    catalog.add<InGameGUI>("InGameGUI");
    catalog.add<PlayerHealthBarGUI>("PlayerHealthBarGUI");
    catalog.add<MessageGUI>("MessageGUI");
    catalog.add<PlayerTouchControllerGUI>("PlayerTouchControllerGUI");
    catalog.add<InGamePauseButtonGUI>("InGamePauseButtonGUI");
    catalog.add<AlienAttackButtonGUI>("AlienAttackButtonGUI");
    catalog.add<AlienShieldButtonGUI>("AlienShieldButtonGUI");
    catalog.add<CinematicGUI>("CinematicGUI");
    catalog.add<JoystickTouchController>("JoystickTouchController");
    catalog.add<IngameBottomGUI>("IngameBottomGUI");
    catalog.add<FlyButton>("FlyButton");
    catalog.add<MoveButton>("MoveButton");
    catalog.add<PointerHandler>("PointerHandler");
    // A type without fields or behaviour of its own still gets an entry like the others.
    catalog.add<AlienControllerGUI>("AlienControllerGUI");
    catalog.add<FloatDebugEntry>("FloatDebugEntry");
    catalog.add<DebugGUI>("DebugGUI");
    catalog.add<FPSGUI>("FPSGUI");
    catalog.add<LoadingGUIInternal>("LoadingGUIInternal");
    catalog.add<LoadingCameraScript>("LoadingCameraScript");
    catalog.add<Logo>("Logo");
    catalog.add<ColorPickerGUI>("ColorPickerGUI");
    catalog.add<MainMenuGUI>("MainMenuGUI");
    catalog.add<LevelSelectorGUI>("LevelSelectorGUI");
    catalog.add<LevelSelectorButtonGUI>("LevelSelectorButtonGUI");
    catalog.add<PauseGUI>("PauseGUI");
    catalog.add<OptionsGUI>("OptionsGUI");
    catalog.add<OptionsGUICatalogHandler>("OptionsGUICatalogHandler");
    catalog.add<CardGUI>("CardGUI");
    catalog.add<OptionsLevelScrollbarGUI>("OptionsLevelScrollbarGUI");
}

}  // namespace bix
