#pragma once

// Outline helpers of the physics bridge: checks and the split of a simple polygon into convex
// pieces that Box2D accepts (at most 8 points each). Pure maths, no Box2D.

#include <span>
#include <string>
#include <vector>

#include "engine/core/Vector.h"

namespace engine::geometry2d {

inline constexpr int kMaxPieceVertices = 8;

bool finite(Vec2 p);
bool allFinite(std::span<const Vec2> points);
// Positive for a counter-clockwise outline.
float signedArea(std::span<const Vec2> points);
bool isConvex(std::span<const Vec2> counterClockwise);

// Drops each point closer than `weld` to the one kept before it (and the last when it meets
// the first again, for closed outlines).
void weld(std::span<const Vec2> points, float weld, bool closed, std::vector<Vec2>& out);

// Splits a simple counter-clockwise polygon into convex counter-clockwise pieces of at most
// kMaxPieceVertices points (ear clipping, then merging neighbours while the union stays convex).
// False, with `problem` set, when the outline cannot be split completely (it crosses itself);
// the pieces found so far are kept.
bool decompose(std::span<const Vec2> counterClockwise, std::vector<std::vector<Vec2>>& pieces, std::string& problem);

}  // namespace engine::geometry2d
