/*
 * Holds the constant table that gives each screen its layer, its raycaster wish and its visibility
 * rule, and looks rows up by name. The small helpers build the rules at compile time. Both
 * accessors point into the table itself, so their results stay valid for the whole run and callers
 * own nothing.
 */
#include "ui/screens/UILayerDefinition.h"

namespace bix {

namespace {
using M = MetaMatcher;
// The count must match the flags listed, because Flags() cuts the array there: with two flags the
// third slot stays null and is never handed out.
constexpr ScreenRule AnyOf(ModeFlag a) { return {{a}, 1, false}; }
constexpr ScreenRule AnyOf(ModeFlag a, ModeFlag b) { return {{a, b}, 2, false}; }
constexpr ScreenRule AnyOf(ModeFlag a, ModeFlag b, ModeFlag c) { return {{a, b, c}, 3, false}; }
constexpr ScreenRule AllOf(ModeFlag a, ModeFlag b) { return {{a, b}, 2, true}; }
constexpr ScreenRule NoRule() { return {}; }

// Camera canvases are pooled by layer and width match, and the first request decides the
// raycaster. Rows on the same layer should therefore agree on it, as the pairs on layers 5 and 7
// do.
constexpr ScreenDefinition kScreens[] = {
    {"MainMenuGUI", UILayerDefinition::MainMenuGUI, true, AnyOf(&M::InMenuMode, &M::InOptionsMode)},
    {"DarkFrameGUI", UILayerDefinition::DarkFrameGUI, false,
     AnyOf(&M::InPausedMode, &M::InPlayingMode, &M::InCinematicMode)},
    {"InGameGUI", UILayerDefinition::InGameGUI, true, AnyOf(&M::InPausedMode, &M::InPlayingMode)},
    {"FPSGUI", UILayerDefinition::InGameGUI, true, AnyOf(&M::InMenuMode, &M::InPausedMode, &M::InPlayingMode)},
    {"AlienAttackButtonGUI", UILayerDefinition::AlienAttackButtonGUI, true, AnyOf(&M::InPausedMode, &M::InPlayingMode)},
    {"AlienShieldButtonGUI", UILayerDefinition::AlienShieldButtonGUI, true, AnyOf(&M::InPausedMode, &M::InPlayingMode)},
    {"PlayerTouchControllerGUI", UILayerDefinition::PlayerTouchControllerGUI, false, AnyOf(&M::InPlayingMode)},
    {"InGamePauseButtonGUI", UILayerDefinition::InGamePauseButtonGUI, true, AnyOf(&M::InPausedMode, &M::InPlayingMode)},
    {"LevelSelectorGUI", UILayerDefinition::LevelSelectorGUI, true, AnyOf(&M::InLevelSelectorMode)},
    {"OptionsGUI", UILayerDefinition::OptionsGUI, true, AnyOf(&M::InPausedMode)},
    {"PauseGUI", UILayerDefinition::PauseGUI, true, AnyOf(&M::InOptionsMode)},
    {"DebugGUI", UILayerDefinition::DebugGUI, true, AllOf(&M::InPausedMode, &M::InOptionsMode)},
    {"CinematicGUI", UILayerDefinition::CinematicGUI, true, AnyOf(&M::InCinematicMode)},
    {"LoadingGUIInternal", UILayerDefinition::LoadingGUIInternal, false, NoRule()},
    {"MessageGUI", UILayerDefinition::MessageGUI, true, NoRule()},
};
}  // namespace

std::span<const ScreenDefinition> ScreenTable() { return kScreens; }

// The match is exact, including case; an unknown name gives null.
const ScreenDefinition* FindScreen(std::string_view name) {
    for (const ScreenDefinition& screen : kScreens)
        if (screen.name == name) return &screen;
    return nullptr;
}

}  // namespace bix
