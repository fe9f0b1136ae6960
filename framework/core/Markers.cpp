/*
 * Turns tables of marked static operations into engine start hooks, skipping editor-only entries
 * and keeping the table's order.
 */
#include "framework/core/Markers.h"

#include <string>

#include "framework/core/AndroidInput.h"
#include "framework/core/CallbackManagerBehaviour.h"
#include "framework/core/CoroutineHandler.h"

namespace bix {

void AddRuntimeInitializeMethods(engine::StartHooks& hooks, std::span<const RuntimeInitializeMethod> methods) {
    for (const RuntimeInitializeMethod& m : methods) {
        if (m.attribute.EditorOnly) continue;
        hooks.add(m.attribute.LoadType, m.attribute.Order, m.method, std::string(m.name));
    }
}

std::span<const RuntimeInitializeMethod> FrameworkRuntimeInitializeMethods() {
    // In ascending order both INT_MIN entries come before the one at 0, and their tie is settled
    // by their place here, so moving a row can change the start-up order.
    static const RuntimeInitializeMethod methods[] = {
        // The scheduler's driver, so that jobs run from the first frame on.
        {{false, engine::HookTime::AfterFirstScene, INT_MIN},
         &CallbackManagerBehaviour::Initialize,
         "CallbackManagerBehaviour::Initialize"},
        {{false, engine::HookTime::AfterFirstScene, INT_MIN},
         &CoroutineHandler::Initialize,
         "CoroutineHandler::Initialize"},
        {{false, engine::HookTime::AfterFirstScene, 0},
         &AndroidInputProxy::InitializePlugin,
         "AndroidInputProxy::InitializePlugin"},
    };
    // The span only views the array, which must stay static to outlive this call.
    return methods;
}

}  // namespace bix
