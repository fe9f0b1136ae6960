/*
 * Plays the logo and then decides where the player goes. TarnAwake hides the color picker and
 * starts Sequence, which fades the logo in, holds it and fades it out. After that a returning
 * player is sent to a level through an Input request, while a first run stays here and gets the
 * color picker faded in.
 */
#include "ui/loading/Logo.h"

#include <vector>

#include "engine/scene/SceneObject.h"
#include "framework/extensions/EnumeratorExtension.h"
#include "framework/extensions/ListExtension.h"
#include "generated/Contexts.h"
#include "ui/menus/ColorPickerGUI.h"

namespace bix {

void Logo::TarnAwake() {
    if (engine::UiGroup* group = ColorPickerGroup.get()) {
        group->setAlpha(0.0f);
        group->setInteractable(false);
    }
    startRoutine(Sequence());
}

bool Logo::IsFirstTimeLoadingTheGame() {
    PlayerPrefsEntity* color =
        Contexts::sharedInstance().playerPrefs().GetGroup(PlayerPrefsMatcher::ColorIndex()).GetSingleEntity();
    // Nothing stored yet is a first run as well.
    return color == nullptr || color->isDirty();
}

void Logo::LoadNextScene() {
    Contexts& contexts = Contexts::sharedInstance();
    // This buffer is static and shared, so its content is used at once and not kept.
    std::vector<PlayerPrefsEntity*>& buffer = PlayerPrefsContext::EntityBuffer;
    contexts.playerPrefs().GetGroup(PlayerPrefsMatcher::Map()).GetEntities(buffer);
    // The highest map ID wins: 1, 4 and 2 give level 4. A map without an ID counts as -1.
    const int level = ListExtension::Max(buffer, [](PlayerPrefsEntity* e) { return e->hasID() ? e->iD()->ID : -1; });
    contexts.input().CreateEntity()->AddChangeScene(Scenes::Game, level);
}

void Logo::SetLogoAlpha(float alpha) {
    if (engine::UiGraphic* image = WenmoorImage.get()) image->color.a = alpha;
}

engine::Routine Logo::Sequence() {
    co_await EnumeratorExtension::PeriodicActionScaledEnumerator(LogoConstants::FadeInDelay,
                                                                 [this](float p) { SetLogoAlpha(p); });
    co_await EnumeratorExtension::DelayedActionScaledEnumerator(LogoConstants::Duration, [] {});
    co_await EnumeratorExtension::PeriodicActionScaledEnumerator(LogoConstants::FadeOutDelay,
                                                                 [this](float p) { SetLogoAlpha(1.0f - p); });
    if (!IsFirstTimeLoadingTheGame()) {
        LoadNextScene();
        co_return;
    }
    engine::UiGroup* group = ColorPickerGroup.get();
    if (group == nullptr) co_return;
    // Input is allowed before the fade begins, so the picker can be used while still partly
    // transparent.
    group->setInteractable(true);
    std::vector<ColorPickerGUI*> pickers;
    group->sceneObject().findAllInChildren(pickers, true);
    if (!pickers.empty()) pickers.front()->Show();
    co_await EnumeratorExtension::PeriodicActionScaledEnumerator(
        LogoConstants::FadeInDelay, [group = engine::Ref<engine::UiGroup>(group)](float p) {
            if (engine::UiGroup* g = group.get()) g->setAlpha(p);
        });
}

}  // namespace bix
