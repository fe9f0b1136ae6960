#pragma once

// The base of every screen: its layer and raycaster wish, and its visibility rule over the Meta
// mode flags, settled once per frame by the reactive-UI invoker.

#include <memory>
#include <optional>
#include <vector>

#include "ecs/SingleEntityCollector.h"
#include "framework/core/Behaviours.h"
#include "generated/Contexts.h"
#include "loop/CollectorExtensions.h"
#include "ui/screens/ScreenInterfaces.h"
#include "ui/screens/UILayerDefinition.h"

namespace bix {

// A visibility rule: single-entity collectors folded left to right; one marked Or joins the next by
// or, an unmarked one by and.
using VisibilityCollectors = std::vector<std::shared_ptr<ISingleEntityCollector>>;

class CanvasGUIBehaviour : public BaseBehaviour, public IRegisterToCanvas, public IGUIInitialize, public IReactiveUI {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    static constexpr int CANVAS_WIDTH = 1366;
    static constexpr int CANVAS_HEIGHT = 768;

    std::optional<VisibilityCollectors> visibilityCollectors;
    std::unique_ptr<SingleEntityCollectorArrayIterator> iterator;
    bool isVisible = false;
    Contexts* contexts = nullptr;
    MetaContext* metaContext = nullptr;
    ScenaContext* scenaContext = nullptr;

    void RegisterToCanvas() override;
    // Keeps the contexts, builds the rule (a screen with one gets a Scena Reactive entity), then
    // OnInitialize and InternalRegisterListeners. A rule without collectors is refused.
    void Initialize(Contexts& ctxs) override;
    // Folds the rule; on a change shows (when hidden) and reports the change, or hides.
    void ManageLifecycle() override;

    virtual int Layer() const { return 0; }
    virtual bool NeedRaycaster() const { return true; }
    virtual void OnInitialize() {}
    // The visibility rule; none for a screen that shows and hides itself.
    virtual std::optional<VisibilityCollectors> GetVisibilityTrigger(Contexts& ctxs);
    virtual void OnShow();
    virtual void OnChanged() {}
    virtual void OnHide();
    virtual void InternalRegisterListeners(Contexts& /*ctxs*/) {}
    virtual void InternalUnRegisterListeners(Contexts& /*ctxs*/) {}

    // The rule of a screen table row: its mode flags, each watched with the trigger Added.
    static std::optional<VisibilityCollectors> ModeRule(MetaContext& meta, const ScreenRule& rule);

protected:
    void onRemoved() override;

    // Collectors registered, with this screen's Scena context, as event triggers whose action is
    // onTrigger; they live as long as the screen. Each returns the collector.
    template <class TEntity, class TTrigger>
    TriggerCollector<TEntity>* CreateAndRegisterTriggerCollector(Context<TEntity>& context, const TTrigger& trigger,
                                                                 const Action& onTrigger) {
        return Keep(CollectorExtensions::CreateAndRegisterTriggerCollector(context, *scenaContext, trigger, onTrigger));
    }
    template <class TEntity, class TTrigger>
    SafeCollector<TEntity>* CreateAndRegisterSafeCollector(Context<TEntity>& context, const TTrigger& trigger,
                                                           const Action& onTrigger) {
        return Keep(CollectorExtensions::CreateAndRegisterSafeCollector(context, *scenaContext, trigger, onTrigger));
    }
    template <class TEntity>
    SafeCollector<TEntity>* CreateAndRegisterSafeCollector(Context<TEntity>& context,
                                                           std::initializer_list<TriggerOnEvent<TEntity>> triggers,
                                                           const Action& onTrigger) {
        return Keep(CollectorExtensions::CreateAndRegisterSafeCollector(context, *scenaContext, triggers, onTrigger));
    }
    template <class TEntity>
    FilterableSafeCollector<TEntity>* CreateAndRegisterFilterableSafeCollector(
        Context<TEntity>& context, const Matcher<TEntity>& matcher,
        typename FilterableSafeCollector<TEntity>::Filter filter, const Action& onTrigger) {
        return Keep(CollectorExtensions::CreateAndRegisterFilterableSafeCollector(context, *scenaContext, matcher,
                                                                                  std::move(filter), onTrigger));
    }
    template <class TEntity, class TTrigger>
    SingleEntityCollector<TEntity>* CreateAndRegisterSingleCollector(Context<TEntity>& context, const TTrigger& trigger,
                                                                     const Action& onTrigger) {
        return Keep(CollectorExtensions::CreateAndRegisterSingleCollector(context, *scenaContext, trigger, onTrigger));
    }

private:
    struct KeptRegistration {
        virtual ~KeptRegistration() = default;
    };
    template <class TCollector>
    struct Kept final : KeptRegistration {
        explicit Kept(CollectorRegistration<TCollector> r) : registration(std::move(r)) {}
        CollectorRegistration<TCollector> registration;
    };
    template <class TCollector>
    TCollector* Keep(CollectorRegistration<TCollector> registration) {
        TCollector* collector = registration.get();
        _registrations.push_back(std::make_unique<Kept<TCollector>>(std::move(registration)));
        return collector;
    }

    std::vector<std::unique_ptr<KeptRegistration>> _registrations;
    ScenaEntity* _reactiveEntity = nullptr;
};

}  // namespace bix
