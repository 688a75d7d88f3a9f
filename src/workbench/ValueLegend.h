#pragma once
// What the colours of a value display stand for, for a front end's legend.
// The display shows value s in [0, 1] per triangle or vertex, blue at 0 and
// red at 1; a loader got s from the file's values by an increasing map
// (standardising, min-max or log scaling). ValueLegendOf recovers, from the
// file's values and the values shown, which file values blue and red stand
// for and the file's range.

#include <string>
#include <vector>

struct ValueLegend {
    bool valid = false;    // false when nothing finite was shown
    double atBlue = 0.0;   // file value shown as s = 0
    double atRed = 1.0;    // file value shown as s = 1
    double low = 0.0;      // smallest and largest finite file value
    double high = 0.0;
    bool linear = true;    // s = a * value + b for every value (else the ends are the nearest values)
    std::string file;      // the file's name (without folder)
};

// `raw[i]` is the file's value i, `shown[i]` what the display shows for it.
// With s = a v + b (checked on every finite pair, a > 0), atBlue = -b / a
// and atRed = (1 - b) / a; when all shown values are equal, both are the
// file's value; otherwise (a log scale) the values shown nearest to 0 and 1.
ValueLegend ValueLegendOf(const std::vector<float>& raw, const std::vector<float>& shown);
