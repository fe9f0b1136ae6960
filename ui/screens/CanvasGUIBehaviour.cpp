/*
 * Places a screen on its layer's canvas and drives its visibility from a set of collectors.
 * Initialize builds the iterator over them and enters the screen in the Scena context;
 * ManageLifecycle then turns each change of the rule into OnShow, OnChanged or OnHide. A screen
 * without a rule gets neither iterator nor entry, and ManageLifecycle leaves it as it is.
 */
#include "ui/screens/CanvasGUIBehaviour.h"

#include "ecs/MorvelException.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "ui/screens/ScreenCanvases.h"

namespace bix {

void CanvasGUIBehaviour::RegisterToCanvas() {
    engine::Canvas* canvas = ScreenSpaceCanvas::Get(Layer(), false, NeedRaycaster(), CANVAS_WIDTH, CANVAS_HEIGHT);
    if (canvas == nullptr) return;
    // The root above the canvas is kept across scene loads, and with it the screens placed on the
    // canvas.
    if (engine::Transform* pool = canvas->transform().parent())
        world().keepAcrossSceneLoads(pool->root().sceneObject());
    // The screen keeps its own layout on the canvas, not its world placement.
    transform().setParent(&canvas->transform(), false);
}

void CanvasGUIBehaviour::Initialize(Contexts& ctxs) {
    // A screen that starts out active counts as shown: a first valid result calls OnChanged
    // without OnShow, an invalid one calls OnHide.
    isVisible = sceneObject().activeInTree();
    contexts = &ctxs;
    metaContext = &ctxs.meta();
    scenaContext = &ctxs.scena();
    visibilityCollectors = GetVisibilityTrigger(ctxs);
    if (visibilityCollectors) {
        if (visibilityCollectors->empty()) {
            throw CollectorException("A screen's visibility rule holds no collector",
                                     "Return none from GetVisibilityTrigger for a screen without a rule.");
        }
        iterator = std::make_unique<SingleEntityCollectorArrayIterator>(*visibilityCollectors);
        _reactiveEntity = scenaContext->CreateEntity();
        _reactiveEntity->AddReactive(static_cast<IReactiveUI*>(this));
    }
    // Runs after the contexts are set, because overrides read them.
    OnInitialize();
    InternalRegisterListeners(ctxs);
}

void CanvasGUIBehaviour::ManageLifecycle() {
    if (!iterator) return;
    iterator->Execute();
    if (!iterator->Changed()) return;
    iterator->Changed(false);
    if (iterator->IsValid()) {
        if (!isVisible) {
            isVisible = true;
            OnShow();
        }
        // Called for each change while the rule holds, also straight after OnShow.
        OnChanged();
    } else if (isVisible) {
        isVisible = false;
        OnHide();
    }
}

std::optional<VisibilityCollectors> CanvasGUIBehaviour::GetVisibilityTrigger(Contexts& /*ctxs*/) {
    return std::nullopt;
}

void CanvasGUIBehaviour::OnShow() { sceneObject().setActive(true); }

void CanvasGUIBehaviour::OnHide() { sceneObject().setActive(false); }

std::optional<VisibilityCollectors> CanvasGUIBehaviour::ModeRule(MetaContext& meta, const ScreenRule& rule) {
    // An empty list would make Initialize throw, so a rule without flags becomes no rule.
    if (rule.count == 0) return std::nullopt;
    VisibilityCollectors collectors;
    for (std::size_t i = 0; i < rule.Flags().size(); ++i) {
        std::shared_ptr<ISingleEntityCollector> collector = CreateSingleEntityCollector(meta, rule.Flags()[i]());
        // For an any-of rule with three flags, the first two are joined by Or; the last has no
        // follower to be joined to.
        if (!rule.all && i + 1 < rule.Flags().size()) collector->Condition(LogicalCondition::Or);
        collectors.push_back(std::move(collector));
    }
    return collectors;
}

void CanvasGUIBehaviour::onRemoved() {
    BaseBehaviour::onRemoved();
    // The Scena context only points at the screen: its entry goes with it.
    if (_reactiveEntity != nullptr && _reactiveEntity->isEnabled()) _reactiveEntity->Destroy();
    _reactiveEntity = nullptr;
    _registrations.clear();
}

}  // namespace bix
