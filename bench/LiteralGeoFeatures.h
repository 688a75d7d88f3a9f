#pragma once
// A literal single-core transcription of the AGD and shape-context
// algorithms: every vertex pair and every 9-pair triangle mean gathered
// entry by entry from the lower-triangle distance matrix. The benchmark
// measures the threaded kernels (coseg/GeodesicFeatures.h) against it; the
// tests check that both give the same values.

#include "coseg/CoSeg.h"
#include "coseg/GeodesicFeatures.h"

#include <cmath>
#include <vector>

namespace literal {

inline float distance(const GeoFeatures::DistanceMatrix& l, int u, int v)
{
    return u >= v ? l[u][v] : l[v][u];
}

// a(i) = sum over j != i of D(i, j) / (V - 1); a triangle takes its corners' mean.
inline std::vector<float> averageGeodesicDistances(const GeoFeatures::DistanceMatrix& l,
                                                   const GeoFeatures::Corners& corners)
{
    const int n = static_cast<int>(l.size());
    std::vector<double> vertex(n, 0.0);
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int j = 0; j < n; ++j)
            if (j != i)
                sum += distance(l, i, j);
        vertex[i] = n > 1 ? sum / (n - 1) : 0.0;
    }
    std::vector<float> out;
    for (const auto& c : corners)
        out.push_back(static_cast<float>((vertex[c[0]] + vertex[c[1]] + vertex[c[2]]) / 3.0));
    return out;
}

inline std::vector<std::vector<float>> shapeContext(const GeoFeatures::DistanceMatrix& l,
                                                    const GeoFeatures::Corners& corners,
                                                    const std::vector<Vector3>& normals, int radial, int angular)
{
    const int f = static_cast<int>(corners.size());
    std::vector<std::vector<float>> rows(f, std::vector<float>(radial * angular, 0.0f));
    for (int i = 0; i < f; ++i) {
        std::vector<std::vector<float>> h(radial, std::vector<float>(angular, 0.0f));
        std::vector<float> g, theta;
        for (int j = 0; j < f; ++j) {
            if (j == i)
                continue;
            float d = Dot(normals[i], normals[j]);
            d = d > 1.0f ? 1.0f : (d < -1.0f ? -1.0f : d);
            float t = std::acos(d);
            if (t > 3.1415926f)
                t = 3.1415926f;
            if (t < 0.0f)
                t = 0.0f;
            theta.push_back(t);
            double sum = 0.0;
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b)
                    sum += distance(l, corners[i][a], corners[j][b]);
            g.push_back(static_cast<float>(std::log(sum / 9.0)));
        }
        CCoSeg::normalizeMinMax(g);
        for (std::size_t n = 0; n < g.size(); ++n) {
            const int r = g[n] == 1.0f ? radial - 1 : static_cast<int>(std::floor(g[n] * radial));
            // theta * A in single precision, divided by the double constant.
            const int t = theta[n] == 3.1415926f ? angular - 1
                                                 : static_cast<int>(std::floor(theta[n] * angular / 3.1415926));
            h[r][t] += 1.0f;
        }
        for (int r = 0; r < radial; ++r)
            for (int t = 0; t < angular; ++t)
                rows[i][r * angular + t] = h[r][t];
    }
    return rows;
}

}  // namespace literal
