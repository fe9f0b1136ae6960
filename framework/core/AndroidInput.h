#pragma once

#include <string_view>

#include "ecs/Event.h"
#include "framework/core/Behaviours.h"
#include "framework/jobs/CallbackManager.h"

namespace bix {

// Watches the back key (Escape on the desktop) from a persistent every-frame job and raises
// OnBackButtonPressed once per press.
class AndroidInputChecker : public BaseBehaviour, public ICallbackReceiver {
public:
    static constexpr int MID_ON_UPDATE = 0;

    static inline Event<> OnBackButtonPressed;

    JobCancellationToken OnUpdateToken;

    ~AndroidInputChecker() override { FreeTokens(); }

    void OnCallback(int methodID, float time) override;
    void OnUpdate() { Logic(); }
    static void Logic();
    void FreeTokens() { OnUpdateToken.Cancel(); }

protected:
    void onSwitchOn() override;
    void onSwitchOff() override { FreeTokens(); }
};

class AndroidInputProxy {
public:
    // Creates the watcher object "AndroidInputChecker", kept across scene loads. A second call makes
    // a second watcher.
    static void InitializePlugin();
};

// Constants describing the build; nothing reads them.
struct AndroidProxySettings {
    static constexpr bool IsDevelopmentBuild = false;
    static constexpr std::string_view BuildTime = "2019-05-06 10:20:15";
    static constexpr bool Enabled = false;
    static constexpr bool AllowedInEditor = false;
};

}  // namespace bix
