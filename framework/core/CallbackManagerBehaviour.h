#pragma once

#include "engine/core/Object.h"
#include "framework/core/Behaviours.h"
#include "framework/jobs/CallbackManager.h"

namespace bix {

// The scene object that drives the job scheduler: its per-frame, late and fixed-step hooks run
// the three runners, and the engine's frame clock becomes the scheduler's. It survives scene loads.
// The framework's start operations create it once with Initialize, before the first frame.
class CallbackManagerBehaviour : public BaseBehaviour {
public:
    static inline engine::Ref<CallbackManagerBehaviour> s_Instance;
    static inline bool HasInstance = false;

    // Creates the driver object "CallbackManager" once.
    static void Initialize();
    // Destroys the driver at once; the runners stop.
    static void DestroyInstance();

protected:
    void onFrame() override { CallbackManager::Update(); }
    void onLateFrame() override { CallbackManager::LateUpdate(); }
    void onFixedStep() override { CallbackManager::FixedUpdate(); }
};

}  // namespace bix
