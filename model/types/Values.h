#pragma once
// Value kinds held by component fields and passed to listeners: the engine's plain maths values.

#include "engine/core/Quat.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"

namespace bix {

using Vector2 = ::engine::Vec2;
using Vector3 = ::engine::Vec3;
using Quaternion = ::engine::Quat;
using Rect = ::engine::Rect;

}  // namespace bix
