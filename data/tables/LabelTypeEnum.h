#pragma once

#include <cstdint>

namespace bix {

// The labels of ObjectLabelDatabase; tables store them as numbers.
enum class LabelTypeEnum : std::int32_t {
    Enemy = 0,
    Checkpoint = 1,
    MapEnd = 2,
    RemoveAssetIfDestroyed = 3,
    Player = 4,
    DestroyOnContact = 5,
    Food = 6,
    KillOnContact = 7,
    RuntimeAsset = 8,
    Cinematic = 9,
};

}  // namespace bix
