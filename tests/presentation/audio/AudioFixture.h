#pragma once

// A booted headless engine with the job scheduler and the routine host running, a listener at the
// origin, and a registry made in code from synthetic clips (each clip a constant level, so that a
// played clip can be told by its samples and by its pointer).

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundListener.h"
#include "engine/testing/Harness.h"
#include "engine/testing/SyntheticSound.h"
#include "framework/core/CallbackManagerBehaviour.h"
#include "framework/core/CoroutineHandler.h"
#include "presentation/PresentationTypes.h"
#include "presentation/audio/AudioManager.h"

namespace bix::testing {

class AudioTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        Reset();
        RegisterPresentationTypes(world().catalog());
        backend().setDelta(0.25f);
        harness.boot();
        CallbackManagerBehaviour::Initialize();
        CoroutineHandler::Initialize();
        ears = &world().create("Ears");
        ears->add<engine::SoundListener>();
    }
    void TearDown() override { Reset(); }
    engine::SceneObject* ears = nullptr;
    static void Reset() {
        AudioManager::ResetForTests();
        CoroutineHandler::ResetForTests();
        CallbackManagerBehaviour::DestroyInstance();
        CallbackManager::ResetForTests();
    }

    // A clip of `seconds` at a constant level.
    static std::shared_ptr<engine::SoundClip> Clip(float seconds, std::int16_t level = 10000) {
        return engine::testing::constantClip(static_cast<std::int64_t>(seconds * engine::kMixRate), level);
    }
    static AudioItem Item(std::string name, int clips = 1, float seconds = 10.0f) {
        AudioItem item;
        item.Name = std::move(name);
        for (int i = 0; i < clips; ++i) item.AudioClips.clips.push_back(Clip(seconds));
        item.IsCollection = clips > 1;
        return item;
    }
    // Installs a registry of these items and returns it.
    static AudioManager& Registry(std::vector<AudioItem> items) {
        auto am = std::make_shared<AudioManager>();
        am->AudioItems = std::move(items);
        AudioManager::SetInstanceFromBundle(am);
        return *am;
    }
    static int Busy() {
        int n = 0;
        for (const auto& r : AudioManager::AudioSources())
            if (r && r->isPlaying()) ++n;
        return n;
    }
};

}  // namespace bix::testing
