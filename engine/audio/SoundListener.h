#pragma once

// The ears of the scene: spatial sources are heard against the listener's position and
// orientation. The most recently switched-on listener that is still on hears; with none on,
// nothing is heard (sources play on in silence).

#include <cstdint>

#include "engine/scene/Component.h"

namespace engine {

class SoundListener : public Script {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;

protected:
    void onSwitchOn() override;
    void onSwitchOff() override;
};

}  // namespace engine
