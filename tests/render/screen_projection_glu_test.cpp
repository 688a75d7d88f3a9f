// The selection's window projection is plain arithmetic so that picking can be
// tested without GL; it must give exactly what gluProject gives (the view's
// picking used gluProject before), for perspective and orthographic cameras.
#include "geometry/ScreenProjection.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Column-major 4x4 product a * b.
void Multiply(const double* a, const double* b, double* out)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double s = 0.0;
            // The column-major layout keeps element (row r, column c) at index 4c + r, so each
            // output entry sums row r of a times column c of b.
            for (int k = 0; k < 4; ++k)
                s += a[4 * k + r] * b[4 * c + k];
            out[4 * c + r] = s;
        }
}

// Builds a random camera: a turn about Y by a, then about X by b, a small sideways shift, and a
// move of 3 along -z, with near plane 0.1 and far plane 100.
ScreenProjection Camera(bool perspective, std::mt19937& rng)
{
    std::uniform_real_distribution<double> angle(-3.0, 3.0), shift(-0.5, 0.5);
    ScreenProjection p;
    const double a = angle(rng), b = angle(rng);
    const double rotY[16] = {std::cos(a), 0, -std::sin(a), 0, 0, 1, 0, 0, std::sin(a), 0, std::cos(a), 0, 0, 0, 0, 1};
    const double rotX[16] = {1, 0, 0, 0, 0, std::cos(b), std::sin(b), 0, 0, -std::sin(b), std::cos(b), 0, 0, 0, 0, 1};
    double rot[16];
    // rot = rotX * rotY, so the Y turn is applied to a point first.
    Multiply(rotX, rotY, rot);
    // In column-major order the translation sits at indices 12 to 14.
    const double move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, shift(rng), shift(rng), -3.0, 1};
    Multiply(move, rot, p.m_modelView);
    const double n = 0.1, f = 100.0;
    if (perspective) {
        // t is the half height at the near plane and r the half width, an aspect of 1.3, as in a
        // glFrustum matrix.
        const double t = n * std::tan(0.5), r = t * 1.3;
        const double m[16] = {n / r, 0, 0, 0, 0, n / t, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
        std::copy(m, m + 16, p.m_projection);
    } else {
        const double m[16] = {0.5, 0, 0, 0, 0, 0.6, 0, 0, 0, 0, -2 / (f - n), 0, 0, 0, -(f + n) / (f - n), 1};
        std::copy(m, m + 16, p.m_projection);
    }
    // The viewport's origin is not zero, so the offset must be added just as gluProject adds it.
    const int viewport[4] = {7, 11, 1283, 917};
    std::copy(viewport, viewport + 4, p.m_viewport);
    return p;
}

TEST(ScreenProjection, MatchesGluProjectExactly)
{
    // A fixed seed makes every run draw the same cameras and points.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> coord(-1.5f, 1.5f);
    for (bool perspective : {true, false}) {
        for (int camera = 0; camera < 20; ++camera) {
            const ScreenProjection p = Camera(perspective, rng);
            for (int i = 0; i < 200; ++i) {
                const Vector3 v(coord(rng), coord(rng), coord(rng));
                WindowPoint w;
                if (!p.Project(v, &w))
                    continue;  // behind the eye: not on the screen
                double x = 0, y = 0, z = 0;
                ASSERT_EQ(gluProject(v.x, v.y, v.z, p.m_modelView, p.m_projection, p.m_viewport, &x, &y, &z),
                          GL_TRUE);
                // EXPECT_EQ on doubles demands bit-identical results, so Project must do its
                // arithmetic in the same order as gluProject.
                EXPECT_EQ(w.x, x);
                EXPECT_EQ(w.y, y);
                EXPECT_EQ(w.depth, z);
            }
        }
    }
}

}  // namespace
