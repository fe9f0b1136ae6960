#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "framework/pools/VaryingList.h"

namespace bix {

// The varying lists of the engine's vector and colour values (mesh positions, texture coordinates).
class VaryingVector2List : public TypedVaryingList<engine::Vec2> {};
class VaryingVector3List : public TypedVaryingList<engine::Vec3> {};
class VaryingVector4List : public TypedVaryingList<engine::Vec4> {};
class VaryingColor32List : public TypedVaryingList<engine::Color32> {};
class VaryingColorList : public TypedVaryingList<engine::Color> {};

}  // namespace bix
