/*
 * Builds, applies, multiplies and inverts matrices whose sixteen cells are separate named members.
 * Loops reach the cells by row and column through a table of member pointers, while the functions
 * for points and vectors name them directly. With column vectors the right-hand factor of a
 * product acts first.
 */
#include "engine/core/Mat4.h"

#include <array>

namespace engine {

namespace {
using Cell = float Mat4::*;
// Row by row, to match the index row * 4 + column: (1, 2) gives 6, which is m12. The index is not
// checked, so both numbers must be 0 to 3.
constexpr std::array<Cell, 16> kCells = {&Mat4::m00, &Mat4::m01, &Mat4::m02, &Mat4::m03, &Mat4::m10, &Mat4::m11,
                                         &Mat4::m12, &Mat4::m13, &Mat4::m20, &Mat4::m21, &Mat4::m22, &Mat4::m23,
                                         &Mat4::m30, &Mat4::m31, &Mat4::m32, &Mat4::m33};
}  // namespace

float Mat4::operator()(int row, int column) const { return this->*kCells[static_cast<std::size_t>(row * 4 + column)]; }
float& Mat4::operator()(int row, int column) { return this->*kCells[static_cast<std::size_t>(row * 4 + column)]; }

Mat4 Mat4::identity() {
    Mat4 m;
    m.m00 = m.m11 = m.m22 = m.m33 = 1.0f;
    return m;
}

Mat4 Mat4::trs(Vec3 p, Quat q, Vec3 s) {
    // Each of the first three columns is an axis scaled first and then rotated; the fourth is the
    // position.
    const Vec3 cx = q * Vec3{s.x, 0, 0};
    const Vec3 cy = q * Vec3{0, s.y, 0};
    const Vec3 cz = q * Vec3{0, 0, s.z};
    Mat4 m;
    m.m00 = cx.x;
    m.m01 = cy.x;
    m.m02 = cz.x;
    m.m03 = p.x;
    m.m10 = cx.y;
    m.m11 = cy.y;
    m.m12 = cz.y;
    m.m13 = p.y;
    m.m20 = cx.z;
    m.m21 = cy.z;
    m.m22 = cz.z;
    m.m23 = p.z;
    m.m33 = 1.0f;
    return m;
}

Vec3 Mat4::multiplyPoint3x4(Vec3 p) const {
    return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
            m20 * p.x + m21 * p.y + m22 * p.z + m23};
}

Vec3 Mat4::multiplyPoint(Vec3 p) const {
    const Vec3 r = multiplyPoint3x4(p);
    const float w = m30 * p.x + m31 * p.y + m32 * p.z + m33;
    return r / w;
}

Vec3 Mat4::multiplyVector(Vec3 v) const {
    // The fourth column is left out, so translation has no effect; the result is not normalised.
    return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z, m20 * v.x + m21 * v.y + m22 * v.z};
}

Mat4 Mat4::transpose() const {
    Mat4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t(r, c) = (*this)(c, r);
    return t;
}

Mat4 Mat4::inverse() const {
    // Gauss-Jordan elimination with partial pivoting.
    float a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // The left half holds the matrix, the right half the identity. The same row operations
            // act on both, so when the left has become the identity the right is the inverse.
            a[r][c] = (*this)(r, c);
            a[r][c + 4] = r == c ? 1.0f : 0.0f;
        }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        // The limit is absolute, not relative to the size of the entries: a uniform scale of 1e-13
        // also gives the zero matrix.
        if (std::fabs(a[pivot][c]) < 1e-12f) return zero();
        if (pivot != c)
            for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[pivot][k]);
        const float inv = 1.0f / a[c][c];
        for (int k = 0; k < 8; ++k) a[c][k] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            // Copied first, because the loop sets a[r][c] to about zero at k == c and the later
            // columns still need the old factor.
            const float f = a[r][c];
            for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
        }
    }
    Mat4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m(r, c) = a[r][c + 4];
    return m;
}

Mat4 operator*(const Mat4& lhs, const Mat4& rhs) {
    Mat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += lhs(r, k) * rhs(k, c);
            out(r, c) = sum;
        }
    return out;
}

}  // namespace engine
