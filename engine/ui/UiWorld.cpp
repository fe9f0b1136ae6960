/*
 * Runs one world's UI through the frame: input goes to the current hub, layout replays a cached
 * list of steps, and draw builds one mesh from the root canvases' trees and submits it. The root
 * list and the step list are both stamped with the tree revision, and are rebuilt when it moves or
 * a canvas is switched on or off. The plan walks the root list, so layout has sortedRoots refresh
 * that list first.
 */
#include "engine/ui/UiWorld.h"

#include <algorithm>

#include "engine/scene/TreeRevision.h"
#include "engine/scene/TypeCatalog.h"
#include "engine/ui/EventHub.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRectMask.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

class UiPhases final : public EngineSubsystem {
public:
    explicit UiPhases(UiWorld& ui) : _ui(ui) {}
    void beforeFrame(Engine&) override { _ui.processInput(); }
    void afterLate(Engine&) override { _ui.layout(); }
    void overlay(Engine&, RenderSurface& surface) override { _ui.draw(surface); }

private:
    UiWorld& _ui;
};

// Keeps the order of what remains: the last hub in its list is the current one, and equal canvases
// draw in list order. An item that is not in the list is ignored.
template <class T>
void eraseOne(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

}  // namespace

UiWorld::UiWorld(World& world)
    : _world(world), _fonts(std::make_unique<UiFonts>()), _subsystem(std::make_unique<UiPhases>(*this)) {
    _kinds.reserve(64);  // more component types than a game's screens use
}

// Defined here because deleting the fonts through their unique_ptr needs the full type, which the
// header only declares.
UiWorld::~UiWorld() = default;

void UiWorld::canvasOff(Canvas& c) {
    eraseOne(_canvases, &c);
    // The cached root list still holds this canvas's pointer; clearing the stamps has it rebuilt
    // before layout or draw uses it again.
    _rootsAt = _plannedAt = 0;
}
void UiWorld::hubOff(UiEventHub& h) { eraseOne(_hubs, &h); }
void UiWorld::testerOff(UiHitTester& t) { eraseOne(_testers, &t); }

void UiWorld::reserve(World& world) {
    std::vector<UiRect*> rects;
    world.findAll(rects, true);
    std::vector<UiLayoutGroup*> groups;
    world.findAll(groups, true);
    std::vector<Canvas*> canvases;
    world.findAll(canvases, true);
    // A plan adds at most one step per rectangle and one per group, so the sum bounds both lists.
    _steps.reserve(rects.size() + groups.size());
    _laid.reserve(rects.size() + groups.size());
    _drawnRoots.reserve(canvases.size());
    _roots.reserve(canvases.size());
    // Classifying the component types now takes their dynamic_casts out of the first plan.
    for (const UiRect* r : rects)
        for (int i = 0; i < r->sceneObject().componentCount(); ++i) kindOf(r->sceneObject().component(i));
}

void UiWorld::processInput() {
    // When the current hub is switched off, the one switched on before it takes over; with no hub
    // the input phase does nothing.
    if (UiEventHub* hub = currentHub()) hub->tick();
}

unsigned UiWorld::kindOf(const Component& component) {
    // Types are matched by the address of their type_info. If one type had two addresses it would
    // just get two entries with the same bits.
    const std::type_info* type = &typeid(component);
    for (const auto& [known, kind] : _kinds)
        if (known == type) return kind;
    unsigned kind = 0;
    if (dynamic_cast<const UiRect*>(&component)) kind |= KindRect;
    if (dynamic_cast<const UiLayoutGroup*>(&component)) kind |= KindGroup;
    if (dynamic_cast<const UiGraphic*>(&component)) kind |= KindGraphic;
    if (dynamic_cast<const Canvas*>(&component)) kind |= KindCanvas;
    _kinds.emplace_back(type, kind);
    return kind;
}

Canvas* UiWorld::countedCanvasOn(const SceneObject& object) {
    for (int i = 0; i < object.componentCount(); ++i) {
        Component& c = object.component(i);
        if (kindOf(c) & KindCanvas) {
            auto& canvas = static_cast<Canvas&>(c);
            return canvas.enabled() && !canvas.pendingDestroy() ? &canvas : nullptr;
        }
    }
    return nullptr;
}

bool UiWorld::isRoot(const Canvas& canvas) {
    for (const Transform* t = canvas.transform().parent(); t != nullptr; t = t->parent())
        if (countedCanvasOn(t->sceneObject()) != nullptr) return false;
    return true;
}

void UiWorld::sortedRoots(std::vector<Canvas*>& out) {
    // Only the membership is cached. The layer and order are compared again on each call, so
    // changing them takes effect without a new tree revision.
    if (_rootsAt != TreeRevision::current()) {
        _rootsAt = TreeRevision::current();
        _drawnRoots.clear();
        for (Canvas* c : _canvases)
            if (c->activeAndEnabled() && isRoot(*c)) _drawnRoots.push_back(c);
    }
    out.assign(_drawnRoots.begin(), _drawnRoots.end());
    // An insertion sort: stable (equal canvases keep the order they were switched on in) and,
    // unlike std::stable_sort, with no buffer to allocate each frame.
    const auto below = [](const Canvas* a, const Canvas* b) {
        return a->sortLayer != b->sortLayer ? a->sortLayer < b->sortLayer : a->sortOrder < b->sortOrder;
    };
    // The strict comparison stops at equals: orders 2, 1, 1 in one layer become 1, 1, 2, with the
    // two ones still in their first order.
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && below(out[j], out[j - 1]); --j) std::swap(out[j], out[j - 1]);
}

// Appends one subtree's steps depth first. parentStep is the index of the parent object's
// rectangle step, or -1 for none; an inactive object drops its whole subtree.
void UiWorld::planTree(SceneObject& object, UiRect* parentRect, int parentStep, int& nextDepth) {
    if (!object.activeInTree()) return;
    UiRect* rect = nullptr;
    bool canvas = false;
    // Layout groups place their children before the children lay out theirs.
    for (int i = 0; i < object.componentCount(); ++i) {
        Component& c = object.component(i);
        const unsigned kind = kindOf(c);
        if (kind & KindGroup)
            if (auto& g = static_cast<UiLayoutGroup&>(c); g.activeAndEnabled()) _steps.push_back({&g, nullptr, -1});
        if (kind & KindGraphic) {
            auto& g = static_cast<UiGraphic&>(c);
            // Depths count up in tree order, parents before children, from 0 in each root canvas;
            // -1 marks a graphic that is not active.
            g._depth = g.activeAndEnabled() ? nextDepth++ : -1;
        }
        if ((kind & KindRect) && rect == nullptr) rect = static_cast<UiRect*>(&c);
        canvas = canvas || (kind & KindCanvas);
    }
    // The children lay out in this object's rectangle, or in none when it has none.
    int own = -1;
    if (rect != nullptr) {
        own = static_cast<int>(_steps.size());
        _steps.push_back({nullptr, rect, parentStep});
        // What the rectangle lays out in, as its own search would find it; a canvas's rectangle
        // (the walk's root, or one below it) searches itself.
        if (parentStep < 0 || canvas) {
            // Clearing the stamp keeps link() from returning early, so the search really runs.
            rect->_linkedAt = 0;
            rect->link();
        } else {
            // Stores what link() would find and marks it current, so later calls on this rectangle
            // skip the search.
            rect->_linkedAt = TreeRevision::current();
            rect->_parentRect = parentRect;
            rect->_rootCanvas = nullptr;
        }
    }
    for (int i = 0; i < object.transform().childCount(); ++i)
        planTree(object.transform().child(i)->sceneObject(), rect, own, nextDepth);
}

void UiWorld::plan() {
    _plannedAt = TreeRevision::current();
    _steps.clear();
    // The roots are walked in switch-on order, not draw order. Each keeps its own range of steps,
    // so layout can replay the ranges in any order.
    for (Canvas* root : _drawnRoots) {
        root->_firstStep = static_cast<int>(_steps.size());
        int nextDepth = 0;
        planTree(root->sceneObject(), nullptr, -1, nextDepth);
        root->_endStep = static_cast<int>(_steps.size());
    }
    // Kept parallel to the steps so that a parent index works in both lists; the entries of group
    // steps stay unused.
    _laid.resize(_steps.size());
}

void UiWorld::layout() {
    sortedRoots(_roots);
    if (_plannedAt != TreeRevision::current()) plan();
    // Reset first, so that a canvas that is no longer a drawn root does not keep an earlier rank.
    for (Canvas* c : _canvases) c->_drawRank = -1;
    int rank = 0;
    for (Canvas* root : _roots) {
        root->_drawRank = rank++;
        // Tree order: a rectangle's parent is laid out before it, after the groups that place it.
        for (int i = root->_firstStep; i < root->_endStep; ++i) {
            // A parent index is smaller than the step's own, so its rectangle is from this pass:
            // panel {-1} at step 0 and its child {0} at step 1, which reads _laid[0].
            const LayoutStep& step = _steps[static_cast<std::size_t>(i)];
            if (step.group != nullptr)
                step.group->arrange();
            else
                _laid[static_cast<std::size_t>(i)] =
                    step.rect->layOutIn(step.parent >= 0 ? _laid[static_cast<std::size_t>(step.parent)] : Rect{});
        }
    }
}

void UiWorld::buildTree(SceneObject& object, UiMeshBuilder& out, const Rect* clip) {
    if (!object.activeInTree()) return;
    // Set again for each object, because the subtree of an earlier sibling may have left another
    // clip in the builder.
    out.setClip(clip);
    for (int i = 0; i < object.componentCount(); ++i)
        if (auto* g = dynamic_cast<UiGraphic*>(&object.component(i)); g && g->activeAndEnabled() && !g->culled)
            _world.guarded(*g, [&] { g->build(out); });
    // A mask here clips the children to the part of its rectangle that the masks above leave.
    Rect below;
    clip = UiRectMask::clipBelow(object, clip, below);
    // Masks further down can only shrink the clip, so nothing below an empty one could show.
    if (clip && (clip->width <= 0.0f || clip->height <= 0.0f)) return;
    for (int i = 0; i < object.transform().childCount(); ++i)
        buildTree(object.transform().child(i)->sceneObject(), out, clip);
}

void UiWorld::draw(RenderSurface& surface) {
    // Sorted again instead of reusing layout's list, since canvases may have come or gone in
    // between.
    sortedRoots(_roots);
    _mesh.clear();
    _mesh.setScreenHeight(surface.height());
    // A mask above a root canvas clips it too, as it keeps pointers off it.
    Rect above;
    for (Canvas* root : _roots)
        buildTree(root->sceneObject(), _mesh, UiRectMask::clipAbove(root->sceneObject(), above) ? &above : nullptr);
    _lastQuads = _mesh.quadCount();
    _mesh.submit(surface);
}

void registerUiTypes(TypeCatalog& catalog) {
    catalog.add<UiRect>("UiRect");
    catalog.add<Canvas>("Canvas");
    catalog.add<UiGroup>("UiGroup");
    catalog.add<UiRectMask>("UiRectMask");
    catalog.add<UiGraphic>("UiGraphic");
    catalog.add<UiImage, UiGraphic>("UiImage");
    catalog.add<UiTextureView, UiGraphic>("UiTextureView");
    catalog.add<UiHitArea, UiGraphic>("UiHitArea");
    catalog.add<UiText, UiGraphic>("UiText");
    catalog.add<UiEventHub>("UiEventHub");
    catalog.add<PointerModule>("PointerModule");
    catalog.add<UiGraphicHitTester>("UiGraphicHitTester");
    catalog.add<UiButton>("UiButton");
    catalog.add<UiScrollbar>("UiScrollbar");
    catalog.add<UiSlider>("UiSlider");
    catalog.add<UiRowLayout>("UiRowLayout");
    catalog.add<UiGridLayout>("UiGridLayout");
}

void installUi(Engine& engine) {
    registerUiTypes(engine.world().catalog());
    engine.addSubsystem(engine.world().module<UiWorld>().subsystem());
}

}  // namespace engine
