#pragma once

// A headless engine with the UI installed in which the start-up pass makes fixture screens from
// their templates, as the application does; the screens go before the test's contexts.

#include <memory>
#include <vector>

#include "data/AssetResolver.h"
#include "data/tables/PlayerConstants.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UiWorld.h"
#include "generated/Contexts.h"
#include "ui/ScenaGUIResourcesInitializer.h"
#include "ui/UITypes.h"
#include "ui/screens/CanvasGUIBehaviour.h"
#include "ui/screens/ScreenCanvases.h"

namespace bix {

class ScreenTemplateTest : public engine::testing::EngineTest {
protected:
    ScreenTemplateTest() {
        engine::installUi(engine());
        harness.boot();
        RegisterUITypes(world().catalog());
        writeResource("Canvases/ScreenSpaceCanvas.tpl.json", R"({"kind":"template","objects":[
            {"id":1,"name":"ScreenSpaceCanvas","components":[{"id":2,"type":"ScreenSpaceCanvas","fields":{"CanvasPrefab":{"obj":3}}}]},
            {"id":3,"name":"Canvas","parent":1,"components":[{"id":4,"type":"Canvas","fields":{"mode":1}}]}]})");
    }
    // Makes the screens of the canvas list written by the test.
    void Build(Contexts& contexts) {
        AssetResolver::ResetForTests();
        ScreenSpaceCanvas::ResetForTests();
        PlayerConstants::AssignInstance(std::make_shared<PlayerConstants>());
        ScenaGUIResourcesInitializer::Initialize(contexts, {});
    }
    void TearDown() override {
        for (CanvasGUIBehaviour* s : All<CanvasGUIBehaviour>()) world().destroyNow(s->sceneObject());
        AssetResolver::ResetForTests();
        ScreenSpaceCanvas::ResetForTests();
        PlayerConstants::ResetForTests();
        harness.clock().setScale(1.0f);
    }
    template <class T>
    std::vector<T*> All() {
        std::vector<T*> out;
        world().findAll<T>(out, true);
        return out;
    }
    template <class T>
    T& One() {
        return *All<T>().at(0);
    }
};

}  // namespace bix
