// The UI's layout pass over a set of screens like a game's (six screens of a panel, a title and a
// row of four labelled buttons, six objects deep, under a root canvas, and a second canvas above
// it): with nothing changed, with one button moved each time, and with one screen shown and hidden
// each time (a change of the tree). Reports the allocations and the transforms written per layout;
// a warm layout that allocates, or one that writes a transform when nothing changed, fails.
//
// Its instructions, under callgrind:
//   valgrind --tool=callgrind --toggle-collect='engine::UiWorld::layout()'
//            bench_engine_ui_layout --benchmark_filter=NothingChanged

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/headless/HeadlessBackend.h"
#include "engine/platform/Engine.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiWorld.h"
#include "engine/ui/Widgets.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace engine;

constexpr int kScreens = 6, kButtons = 4;

UiRect& rectOn(SceneObject& o, Vec2 lo, Vec2 hi, Vec2 pivot, Vec2 offset, Vec2 size) {
    UiRect& r = o.add<UiRect>();
    r.anchorLo = lo;
    r.anchorHi = hi;
    r.pivot = pivot;
    r.anchorOffset = offset;
    r.sizeBeyondAnchors = size;
    return r;
}

struct Screens {
    HeadlessBackend backend;
    std::unique_ptr<Engine> engine = std::make_unique<Engine>(backend);
    std::vector<SceneObject*> screens;
    std::vector<UiRect*> buttons;

    Screens() {
        installUi(*engine);
        engine->boot();
        World& world = engine->world();
        SceneObject& root = world.create("Canvas");
        root.add<Canvas>().scale = 1.5f;
        const Vec2 half{0.5f, 0.5f};
        for (int s = 0; s < kScreens; ++s) {
            SceneObject& screen = world.create("Screen", &root.transform());
            rectOn(screen, {0, 0}, {1, 1}, half, {}, {});
            SceneObject& panel = world.create("Panel", &screen.transform());
            rectOn(panel, {0.1f, 0.1f}, {0.9f, 0.9f}, half, {0, 10}, {-20, -20});
            panel.add<UiImage>();
            SceneObject& title = world.create("Title", &panel.transform());
            rectOn(title, {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-40, 60});
            title.add<UiText>().text = "Screen " + std::to_string(s);
            SceneObject& row = world.create("Row", &panel.transform());
            rectOn(row, {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-40, 120});
            // One row arranges its buttons every frame; the others were arranged once and keep it.
            UiRowLayout& layout = row.add<UiRowLayout>();
            layout.spacing = 10;
            layout.controlWidth = true;
            if (s != 0) layout.setEnabled(false);
            for (int b = 0; b < kButtons; ++b) {
                SceneObject& button = world.create("Button", &row.transform());
                buttons.push_back(&rectOn(button, half, half, half, {b * 130.0f - 195.0f, 0}, {120, 100}));
                button.add<UiImage>();
                button.add<UiButton>();
                SceneObject& label = world.create("Label", &button.transform());
                rectOn(label, {0, 0}, {1, 1}, half, {}, {-8, -8});
                label.add<UiText>().text = "Button " + std::to_string(b);
            }
            screens.push_back(&screen);
        }
        SceneObject& top = world.create("Overlay");
        top.add<Canvas>().sortOrder = 1;
        SceneObject& badge = world.create("Badge", &top.transform());
        rectOn(badge, {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {80, 80});
        badge.add<UiImage>();
        for (int i = 0; i < 10; ++i) engine->runFrame();  // warm up
    }
};

// Lays out once per iteration, after `change`; counts allocations and transform writes.
template <class Change>
void layoutEach(benchmark::State& state, bool writesAllowed, Change change) {
    Screens ui;
    UiWorld& world = *UiWorld::of(&ui.engine->world());
    std::int64_t n = 0;
    for (int i = 0; i < 4; ++i) {
        change(ui, i);
        world.layout();
    }
    std::size_t allocations = 0;
    std::uint64_t writes = 0;
    for (auto _ : state) {
        change(ui, n++);
        const std::uint64_t before = Transform::changes();
        bix::testing::AllocationScope scope;
        world.layout();
        allocations += scope.allocations();
        writes += Transform::changes() - before;
    }
    const double layouts = static_cast<double>(n > 0 ? n : 1);
    state.counters["allocs_per_layout"] = static_cast<double>(allocations) / layouts;
    state.counters["writes_per_layout"] = static_cast<double>(writes) / layouts;
    if (allocations != 0) state.SkipWithError("a warm layout allocated");
    if (!writesAllowed && writes != 0) state.SkipWithError("a layout with nothing changed wrote a transform");
}

void BM_UiLayoutNothingChanged(benchmark::State& state) {
    layoutEach(state, false, [](Screens&, std::int64_t) {});
}

void BM_UiLayoutOneButtonMoved(benchmark::State& state) {
    layoutEach(state, true, [](Screens& ui, std::int64_t i) {
        ui.buttons.back()->anchorOffset.y = static_cast<float>(i % 2) * 10.0f;
    });
}

void BM_UiLayoutOneScreenShownAndHidden(benchmark::State& state) {
    layoutEach(state, true, [](Screens& ui, std::int64_t i) { ui.screens.back()->setActive(i % 2 == 0); });
}

BENCHMARK(BM_UiLayoutNothingChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiLayoutOneButtonMoved)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiLayoutOneScreenShownAndHidden)->Unit(benchmark::kMicrosecond);

}  // namespace
