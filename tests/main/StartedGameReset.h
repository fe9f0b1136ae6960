#pragma once

// Forgets what a started game keeps at class level (the controller, the schedulers, the loaded
// records, the storage and the shared contexts), so that the next test boots afresh.

#include "data/AssetResolver.h"
#include "data/storage/PathHelper.h"
#include "data/storage/StorageManager.h"
#include "framework/core/CallbackManagerBehaviour.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/jobs/CallbackManager.h"
#include "main/AppController.h"
#include "presentation/config/BixConfiguration.h"

namespace bix {

inline void ResetStartedGame() {
    AppController::ResetForTests();
    CallbackManagerBehaviour::DestroyInstance();
    CallbackManager::ResetForTests();
    CoroutineHandler::ResetForTests();
    AssetResolver::ResetForTests();
    BixConfiguration::ResetForTests();
    StorageManager::ResetForTests();
    PathHelper::ResetForTests();
    Contexts::ResetSharedInstanceForTests();
}

}  // namespace bix
