/*
 * Recovers a colour legend by fitting a line through the points of the smallest and largest finite
 * file values. It then checks every finite pair against that line and falls back to the values
 * shown nearest to 0 and 1 when the check fails.
 */
#include "workbench/ValueLegend.h"

#include <cmath>
#include <limits>

ValueLegend ValueLegendOf(const std::vector<float>& raw, const std::vector<float>& shown)
{
    ValueLegend legend;
    const std::size_t n = std::min(raw.size(), shown.size());
    std::size_t lo = n, hi = n;        // indices of the smallest and largest finite raw value
    std::size_t nearBlue = n, nearRed = n;  // shown value nearest to 0 and to 1
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(raw[i]) || !std::isfinite(shown[i]))
            continue;
        if (lo == n || raw[i] < raw[lo])
            lo = i;
        if (hi == n || raw[i] > raw[hi])
            hi = i;
        if (nearBlue == n || std::fabs(shown[i]) < std::fabs(shown[nearBlue]))
            nearBlue = i;
        if (nearRed == n || std::fabs(shown[i] - 1.0f) < std::fabs(shown[nearRed] - 1.0f))
            nearRed = i;
    }
    if (lo == n)
        return legend;
    legend.valid = true;
    legend.low = raw[lo];
    legend.high = raw[hi];
    // Example: raw values 2 and 6 shown as 0 and 1 give a = 0.25 and b = -0.5, so blue stands for
    // 2 and red for 6.
    const double dv = static_cast<double>(raw[hi]) - raw[lo];
    const double ds = static_cast<double>(shown[hi]) - shown[lo];
    // A single raw value, or a display without slope, has no line to invert, so both ends take the
    // lowest value.
    if (!(dv > 0.0) || ds == 0.0) {
        legend.atBlue = legend.atRed = raw[lo];
        return legend;
    }
    const double a = ds / dv;
    const double b = shown[lo] - a * raw[lo];
    // The loaders compute in single precision: allow that much.
    const double tolerance = 1e-4 * std::max(1.0, std::fabs(ds));
    // Stops at the first finite pair that lies off the line.
    for (std::size_t i = 0; i < n && legend.linear; ++i)
        if (std::isfinite(raw[i]) && std::isfinite(shown[i]))
            legend.linear = std::fabs(a * raw[i] + b - shown[i]) <= tolerance;
    if (legend.linear) {
        legend.atBlue = -b / a;
        legend.atRed = (1.0 - b) / a;
    } else {
        // Otherwise the legend shows the file values whose display came nearest to pure blue and
        // pure red.
        legend.atBlue = raw[nearBlue];
        legend.atRed = raw[nearRed];
    }
    return legend;
}
