#pragma once

// The UI's state in one world (its canvases, hubs and hit testers) and its three frame phases:
// pointer input before the frame hooks, layout after the late hooks, and drawing the canvases
// over the cameras' picture. The layout keeps the order it walks the canvases' trees in, and their
// graphics' depths, while the object trees keep their shape; each frame it lays out the
// rectangles again from their fields, writing only the poses that changed.
//
//   engine::installUi(engine);   // registers the UI types and joins the frame

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/platform/Engine.h"
#include "engine/ui/Canvas.h"

namespace engine {

class TypeCatalog;
class UiEventHub;
class UiFonts;
class UiHitTester;
class UiLayoutGroup;

class UiWorld final : public WorldModule {
public:
    explicit UiWorld(World& world);
    ~UiWorld() override;

    static UiWorld* of(World* world) { return world ? &world->module<UiWorld>() : nullptr; }

    // Room for the layout of every UI object of the world, shown or not, so that showing one
    // later allocates nothing.
    void reserve(World& world) override;
    // The current hub's module processes this frame's input.
    void processInput();
    // Layout groups, rectangles and depth indices of every enabled canvas.
    void layout();
    // The root canvases in draw order over the surface.
    void draw(RenderSurface& surface);

    const std::vector<Canvas*>& canvases() const { return _canvases; }
    const std::vector<UiHitTester*>& hitTesters() const { return _testers; }
    UiEventHub* currentHub() const { return _hubs.empty() ? nullptr : _hubs.back(); }
    UiFonts& fonts() { return *_fonts; }
    EngineSubsystem& subsystem() { return *_subsystem; }
    // Quads drawn at the last draw.
    int lastQuadCount() const { return _lastQuads; }

    // Component side.
    void canvasOn(Canvas& c) {
        _canvases.push_back(&c);
        _rootsAt = _plannedAt = 0;
    }
    void canvasOff(Canvas& c);
    void hubOn(UiEventHub& h) { _hubs.push_back(&h); }
    void hubOff(UiEventHub& h);
    void testerOn(UiHitTester& t) { _testers.push_back(&t); }
    void testerOff(UiHitTester& t);

private:
    // One step of the layout: a layout group arranges its children, or a rectangle lays itself
    // out in the rectangle its parent's step laid out (-1: none).
    struct LayoutStep {
        UiLayoutGroup* group;
        UiRect* rect;
        int parent;
    };
    // The layout steps of the drawn root canvases' trees in tree order, and their graphics'
    // depths, made again when the trees changed.
    void plan();
    void planTree(SceneObject& object, UiRect* parentRect, int parentStep, int& nextDepth);
    // What a component is to the layout (a set of the Kind bits), found once per type: a
    // dynamic_cast for each component of the trees costs more than the rest of a plan.
    enum Kind : unsigned { KindRect = 1, KindGroup = 2, KindGraphic = 4, KindCanvas = 8 };
    unsigned kindOf(const Component& component);
    // The first canvas of the object when that one counts (enabled, not being destroyed).
    Canvas* countedCanvasOn(const SceneObject& object);
    // No counted canvas above the canvas's object (Canvas::isRoot, by the kinds).
    bool isRoot(const Canvas& canvas);
    // Draws the object's graphics clipped to the clip (nullptr: none), then its children.
    void buildTree(SceneObject& object, UiMeshBuilder& out, const Rect* clip);
    void sortedRoots(std::vector<Canvas*>& out);

    World& _world;
    std::vector<Canvas*> _canvases;
    std::vector<UiEventHub*> _hubs;
    std::vector<UiHitTester*> _testers;
    std::vector<Canvas*> _roots;
    std::vector<Canvas*> _drawnRoots;  // active, enabled root canvases in switch-on order
    std::uint64_t _rootsAt = 0;
    std::vector<LayoutStep> _steps;
    std::vector<Rect> _laid;  // each rectangle step's rectangle at the last layout
    std::uint64_t _plannedAt = 0;
    std::vector<std::pair<const std::type_info*, unsigned>> _kinds;
    UiMeshBuilder _mesh;
    std::unique_ptr<UiFonts> _fonts;
    std::unique_ptr<EngineSubsystem> _subsystem;
    int _lastQuads = 0;
};

// Registers the UI components in the catalog.
void registerUiTypes(TypeCatalog& catalog);
// Registers the UI types and adds the UI's frame phases to the engine.
void installUi(Engine& engine);

}  // namespace engine
