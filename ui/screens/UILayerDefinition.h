#pragma once

// The screens' layers (their canvases' sorting orders; higher draws on top) and the table of all
// screens: layer, whether the canvas takes pointer input, and the Meta mode flags it is shown in.

#include <array>
#include <span>
#include <string_view>

#include "generated/contexts/meta/MetaMatcher.h"

namespace bix {

struct UILayerDefinition {
    static constexpr int MainMenuGUI = 0;
    static constexpr int DarkFrameGUI = 1;
    static constexpr int InGameGUI = 5;
    static constexpr int AlienAttackButtonGUI = 7;
    static constexpr int AlienShieldButtonGUI = 7;
    static constexpr int PlayerTouchControllerGUI = 8;
    static constexpr int InGamePauseButtonGUI = 10;
    static constexpr int LevelSelectorGUI = 11;
    static constexpr int OptionsGUI = 20;
    static constexpr int PauseGUI = 30;
    static constexpr int DebugGUI = 40;
    static constexpr int CinematicGUI = 50;
    static constexpr int LoadingGUIInternal = 100;
    static constexpr int MessageGUI = 110;
};

// A Meta mode flag, watched with the trigger Added (valid while the flag exists).
using ModeFlag = const MetaMatcher::MatcherType& (*)();

// A screen's visibility rule: its flags joined all by or, or all by and. No flags: no rule (the
// screen shows and hides itself).
struct ScreenRule {
    static constexpr int kMaxFlags = 3;
    std::array<ModeFlag, kMaxFlags> flags{};
    int count = 0;
    bool all = false;

    constexpr std::span<const ModeFlag> Flags() const { return {flags.data(), static_cast<std::size_t>(count)}; }
};

struct ScreenDefinition {
    std::string_view name;
    int layer;
    bool needRaycaster;
    ScreenRule rule;
};

// The fifteen screens in canvas-list order. FPSGUI shares InGameGUI's layer and the two alien
// buttons share one, so they make thirteen canvases.
std::span<const ScreenDefinition> ScreenTable();
// The table's row of a screen, or none.
const ScreenDefinition* FindScreen(std::string_view name);

}  // namespace bix
