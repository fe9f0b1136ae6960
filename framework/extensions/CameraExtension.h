#pragma once

#include <cmath>

// Formulas linking a perspective camera's vertical field of view (degrees), a distance from the camera and
// the height and width of the visible area at that distance.
namespace bix::CameraExtension {

// tan(fieldOfView / 2) of the main camera; std::logic_error when there is none.
float GetCurrentTangent();
inline float GetCurrentTangent(float fieldOfView) { return std::tan(fieldOfView * 0.5f * 0.017453292f); }
inline float GetFrustumHeight(float distance, float fieldOfView) {
    return 2.0f * distance * GetCurrentTangent(fieldOfView);
}
inline float GetFrustumHeightWithTangent(float distance, float tangent) { return 2.0f * distance * tangent; }
inline float GetDistanceFromFrustumHeight(float frustumHeight, float fieldOfView) {
    return frustumHeight * 0.5f / GetCurrentTangent(fieldOfView);
}
inline float GetDistanceFromFrustumHeightWithTangent(float frustumHeight, float tangent) {
    return frustumHeight * 0.5f / tangent;
}
inline float GetFieldOfView(float distance, float frustumHeight) {
    return 2.0f * std::atan(frustumHeight * 0.5f / distance) * 57.29578f;
}
inline float GetFrustumWidthFromHeight(float frustumHeight, float aspect) { return frustumHeight * aspect; }

}  // namespace bix::CameraExtension
