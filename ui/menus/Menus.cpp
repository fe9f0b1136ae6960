/*
 * Holds what the menu screens do when shown, hidden or clicked. Each screen looks its visibility
 * rule up in the screen table by name, and the base class calls OnShow and OnHide as that rule
 * changes. Reached levels and settings are read from the player-prefs entities on each show, so a
 * screen picks up what was stored while it was hidden. In the options screen a bar writes the
 * stored volume, and the volume listener draws bar and fill.
 */
#include "ui/menus/Menus.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "model/contexts/input/InputContextExtension.h"

namespace bix {
namespace {

// A screen's rule as the screen table writes it.
std::optional<VisibilityCollectors> TableRule(Contexts& contexts, std::string_view screen) {
    // A name without a row gives no rule, just like a row without flags. The base class then never
    // shows or hides the screen by itself, so the name passed in has to match the table.
    const ScreenDefinition* row = FindScreen(screen);
    return row != nullptr ? CanvasGUIBehaviour::ModeRule(contexts.meta(), row->rule) : std::nullopt;
}

// The scale belongs to the world's clock, so it acts on more than the screen that sets it.
void SetTimeScale(engine::Component& on, float scale) { on.world().clock().setScale(scale); }

bool InALevel(MetaContext& meta) {
    const ActiveSceneComponent* active = meta.activeScene();
    return active != nullptr && active->Scene == Scenes::Game;
}

}  // namespace

std::optional<VisibilityCollectors> MainMenuGUI::GetVisibilityTrigger(Contexts& ctxs) {
    return TableRule(ctxs, "MainMenuGUI");
}

void MainMenuGUI::OnInitialize() {
    CanvasGUIBehaviour::OnInitialize();
    // Looked up once and kept; the element is optional, so each use tests it.
    herp = engine::Ref<HerpElement>(sceneObject().find<HerpElement>());
}

void MainMenuGUI::OnShow() {
    CanvasGUIBehaviour::OnShow();
    if (HerpElement* h = herp.get()) h->show();
}

void MainMenuGUI::OnHide() {
    CanvasGUIBehaviour::OnHide();
    if (HerpElement* h = herp.get()) h->hide();
}

void MainMenuGUI::OnPlayButton() { metaContext->isSwitchToLevelSelectorMode(true); }

void MainMenuGUI::OnOptionsButton() { metaContext->isSwitchToOptionsMode(true); }

void LevelSelectorButtonGUI::OnClick() {
    // LevelSelectorGUI::OnShow fills in isEnabled and LevelID. Before the first show isEnabled is
    // false and a click does nothing.
    if (isEnabled) InputContextExtension::CreateChangeToMapInput(Contexts::sharedInstance().input(), LevelID);
}

std::optional<VisibilityCollectors> LevelSelectorGUI::GetVisibilityTrigger(Contexts& ctxs) {
    return TableRule(ctxs, "LevelSelectorGUI");
}

void LevelSelectorGUI::OnInitialize() {
    CanvasGUIBehaviour::OnInitialize();
    if (!Prefab) return;
    // The buttons are made once and only relabelled later. OnShow numbers them by their position
    // in the list: an object without the button component still adds an empty reference and so
    // keeps its level's place.
    for (int i = 0; i < kLevelCount; ++i) {
        engine::SceneObject* made = world().spawn(*Prefab, LayoutNode.get(), false);
        if (made == nullptr) continue;
        buttons.emplace_back(made->find<LevelSelectorButtonGUI>());
    }
}

void LevelSelectorGUI::OnShow() {
    CanvasGUIBehaviour::OnShow();
    // OptionsGUICatalogHandler::Show fills the same shared buffer, so its content is good only for
    // this call and must not be kept.
    std::vector<PlayerPrefsEntity*>& maps = PlayerPrefsContext::EntityBuffer;
    contexts->playerPrefs().GetGroup(PlayerPrefsMatcher::Map()).GetEntities(maps);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        LevelSelectorButtonGUI* button = buttons[i].get();
        if (button == nullptr) continue;
        const int level = static_cast<int>(i);
        bool reached = false;
        // A level is open only if its own ID is stored: with maps 0 and 2 stored, level 1 stays
        // closed. Unlike the carousel, the list does not offer the next level as a dimmed extra.
        // Entities without an ID match nothing.
        for (PlayerPrefsEntity* map : maps) reached = reached || (map->hasID() && map->iD()->ID == level);
        button->isEnabled = reached || developmentBuild;
        button->LevelName = "BakedLevel" + std::to_string(level);
        button->LevelID = level;
        std::vector<engine::UiText*> labels;
        button->sceneObject().findAllInChildren(labels, true);
        // A button without a label is already set up by now and can still be clicked.
        if (labels.empty()) continue;
        labels.front()->text = button->LevelName;
        labels.front()->color = button->isEnabled ? engine::Color::white() : engine::Color::red();
    }
}

std::optional<VisibilityCollectors> PauseGUI::GetVisibilityTrigger(Contexts& ctxs) {
    return TableRule(ctxs, "PauseGUI");
}

// The base version is not called, so the screen's object is not switched on or off here; the two
// elements are told instead.
void PauseGUI::OnShow() {
    if (HerpElement* h = BackgroundHerp.get()) h->show();
    if (HerpElement* h = ContentHerp.get()) h->show();
}

void PauseGUI::OnHide() {
    if (HerpElement* h = BackgroundHerp.get()) h->hide();
    if (HerpElement* h = ContentHerp.get()) h->hide();
    // Hiding puts the clock back to normal speed, whatever its scale was.
    SetTimeScale(*this, 1.0f);
}

void PauseGUI::OnContinueButton() {
    if (InALevel(*metaContext))
        metaContext->isSwitchToPlayingMode(true);
    else
        metaContext->isSwitchToMenuMode(true);
}

void PauseGUI::OnRestartButton() {
    // Outside a level the request would name a level that does not exist.
    if (!InALevel(*metaContext)) return;
    InputContextExtension::CreateRestartMapInput(*contexts);
    // The restart request does not depend on a player: it has been made even when there is no
    // player entity to mark dead.
    if (GameEntity* player = contexts->game().playerEntity()) player->isDead(true);
}

void PauseGUI::OnMainMenuButton() { InputContextExtension::CreateChangeToMainMenuInput(contexts->input()); }

std::optional<VisibilityCollectors> OptionsGUI::GetVisibilityTrigger(Contexts& ctxs) {
    return TableRule(ctxs, "OptionsGUI");
}

void OptionsGUI::OnInitialize() {
    CanvasGUIBehaviour::OnInitialize();
    // Each fill sits inside its bar: the bar's widget is on the fill's parent.
    auto barOf = [](engine::UiRect* fill) {
        // A fill that is unset or has no parent gives an empty reference; ShowVolume then sizes
        // the fill, if there is one, and leaves out the bar.
        engine::Transform* parent = fill != nullptr ? fill->transform().parent() : nullptr;
        return engine::Ref<engine::UiScrollbar>(parent != nullptr ? parent->sceneObject().find<engine::UiScrollbar>()
                                                                  : nullptr);
    };
    soundScrollbar = barOf(SoundScrollbarBackground.get());
    musicScrollbar = barOf(MusicScrollbarBackground.get());
    playerPrefsContext = &contexts->playerPrefs();
    std::vector<OptionsGUICatalogHandler*> carousels;
    sceneObject().findAllInChildren(carousels, true);
    // Only the first carousel found below the screen is used.
    if (!carousels.empty()) optionsOptionsGUICatalogHandler = engine::Ref<OptionsGUICatalogHandler>(carousels.front());
}

void OptionsGUI::OnShow() {
    // The listener entity is made at the first show and kept. OnHide removes just its listener
    // components, and the checks here keep a repeated show from adding them twice.
    if (listenerEntity == nullptr) listenerEntity = playerPrefsContext->CreateEntity();
    if (!listenerEntity->hasAnyMusicVolumeListener()) listenerEntity->AddAnyMusicVolumeListener(this);
    musicEntity = playerPrefsContext->GetGroup(PlayerPrefsMatcher::MusicVolume()).GetSingleEntity();
    // The handler is called by hand once, so that the bar shows the stored volume at once instead
    // of waiting for a change. It ignores its entity argument, so null will do.
    if (musicEntity != nullptr) OnAnyMusicVolume(nullptr, musicEntity->musicVolume()->MusicVolume);
    if (!listenerEntity->hasAnySoundVolumeListener()) listenerEntity->AddAnySoundVolumeListener(this);
    soundEntity = playerPrefsContext->GetGroup(PlayerPrefsMatcher::SoundVolume()).GetSingleEntity();
    if (soundEntity != nullptr) OnAnySoundVolume(nullptr, soundEntity->soundVolume()->SoundVolume);
    if (ColorPickerGUI* picker = ColorPicker.get()) picker->Show();
    if (HerpElement* h = Herp.get()) h->show();
    if (OptionsGUICatalogHandler* carousel = optionsOptionsGUICatalogHandler.get()) carousel->Show();
    if (engine::SceneObject* background = Background.get()) background->setActive(true);
}

void OptionsGUI::OnHide() {
    if (engine::SceneObject* background = Background.get()) background->setActive(false);
    if (HerpElement* h = Herp.get()) h->hide();
    SetTimeScale(*this, 1.0f);
    // A hide before the first show has no listeners to remove.
    if (listenerEntity == nullptr) return;
    if (listenerEntity->hasAnyMusicVolumeListener()) listenerEntity->RemoveAnyMusicVolumeListener();
    if (listenerEntity->hasAnySoundVolumeListener()) listenerEntity->RemoveAnySoundVolumeListener();
}

void OptionsGUI::OnSoundScrollbarChanged(float value) {
    // Until a show has found a stored volume there is nothing to write to, and the change is
    // dropped.
    if (soundEntity != nullptr) soundEntity->ReplaceSoundVolume(value);
}

void OptionsGUI::OnMusicScrollbarChanged(float value) {
    if (musicEntity != nullptr) musicEntity->ReplaceMusicVolume(value);
}

void OptionsGUI::OnClose() { metaContext->isSwitchToPlayingMode(true); }

void OptionsGUI::OnAnySoundVolume(PlayerPrefsEntity* /*entity*/, float soundVolume) {
    ShowVolume(SoundScrollbarBackground.get(), soundScrollbar.get(), soundVolume);
}

void OptionsGUI::OnAnyMusicVolume(PlayerPrefsEntity* /*entity*/, float musicVolume) {
    ShowVolume(MusicScrollbarBackground.get(), musicScrollbar.get(), musicVolume);
}

void OptionsGUI::ShowVolume(engine::UiRect* fill, engine::UiScrollbar* bar, float volume) {
    // A volume of 0.5 gives 0.5 * 350 + 3 = 178 units.
    if (fill != nullptr) fill->setSizeAlong(engine::Axis::Horizontal, volume * kFillPerVolume + kFillAtZero);
    // The bar is set as well, so it follows a volume that something other than the bar has
    // changed.
    if (bar != nullptr) bar->setValue(volume);
}

}  // namespace bix
