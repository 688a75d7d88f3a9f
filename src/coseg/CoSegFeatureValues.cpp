// CCoSeg's feature value files, feature matrix files and the normalisations
// the histogram features share.
//
// Degenerate lists are handled the same way everywhere: non-finite values
// take no part in finding the range (or the mean and deviation) and end up at
// the end of the range they point to (NaN and -inf at 0, +inf at 1); a list
// whose finite values are all equal carries no information and normalises to
// all 0 (standardises to all 0). So no NaN reaches a file or a bin index.

#include "coseg/CoSeg.h"

#include "base/Console.h"
#include "coseg/LabelFileIO.h"
#include "io/AtomicFile.h"
#include "io/ValueFile.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

struct Range {
    float min;
    float max;
    bool constant() const { return !(max > min); }
};

// The fixed search start makes every finite value lie inside the range, even
// values beyond +-100000 (the range then reaches out to them on one side).
Range findRange(const std::vector<float>& values)
{
    Range r{100000.0f, -100000.0f};
    for (float v : values) {
        if (!std::isfinite(v))
            continue;
        if (v < r.min)
            r.min = v;
        if (v > r.max)
            r.max = v;
    }
    return r;
}

// (v - min) / (max - min), in single precision when the width is finite,
// in double precision when it overflows float.
float unitPosition(float v, const Range& r)
{
    if (std::isnan(v))
        return 0.0f;
    if (std::isinf(v))
        return v > 0 ? 1.0f : 0.0f;
    const float width = r.max - r.min;
    if (std::isfinite(width))
        return (v - r.min) / width;
    return static_cast<float>((static_cast<double>(v) - r.min) / (static_cast<double>(r.max) - r.min));
}

// The console lines after "  * Load features ... " for a read that ended
// with `status`; true when the file was read to its end.
bool reportValueRead(const std::string& path, IO::ValueFileStatus status, std::size_t maxValues)
{
    switch (status) {
    case IO::ValueFileStatus::Complete:
    case IO::ValueFileStatus::TooMany:  // the caller's count check says so
        std::printf("finished!\n");
        std::fflush(stdout);
        return status == IO::ValueFileStatus::Complete;
    case IO::ValueFileStatus::TooLong:
        std::printf("\n  $$ ERROR: %s is longer than %zu values can be; the rest is not read!\n", path.c_str(),
                    maxValues);
        break;
    case IO::ValueFileStatus::CannotOpen:
        std::printf("\n  $$ ERROR: Cannot open %s (%s)!\n", path.c_str(), IO::OpenErrorReason(path).c_str());
        break;
    }
    std::fflush(stdout);
    return false;
}

}  // namespace

bool CCoSeg::loadFeatureValues(const std::string& path, std::vector<float>& values, std::size_t maxValues)
{
    std::printf("  * Load features ... ");
    std::fflush(stdout);
    return reportValueRead(path, IO::ReadFloatValues(path, values, maxValues), maxValues);
}

bool CCoSeg::loadAllFeatureValues(const std::string& path, std::vector<float>& values, std::size_t expectedValues)
{
    Console::Say("  * Load features ... ");
    return reportValueRead(path, IO::ReadAllFloatValues(path, values, expectedValues), expectedValues);
}

bool CCoSeg::saveFeatureValues(const std::vector<float>& values, const std::string& path)
{
    IO::AtomicFile file;
    if (file.Open(path)) {
        for (float v : values)
            if (std::fprintf(file.Stream(), "%f\n", v) < 0) {
                file.SetFailed();
                break;
            }
        if (file.Commit())
            return true;
    }
    LabelFile::PrintWriteError(path);
    return false;
}

bool CCoSeg::saveFeatureMatrix(const std::vector<std::vector<float>>& matrix, const std::string& path)
{
    std::printf("  * Save Feature Matrix ... ");
    std::fflush(stdout);
    IO::AtomicFile file;
    bool ok = file.Open(path);
    if (ok) {
        bool first = true;
        for (const std::vector<float>& row : matrix)
            for (float v : row) {
                // Blanks go between values, so the last one has none after it.
                if (std::fprintf(file.Stream(), first ? "%f" : " %f", v) < 0)
                    file.SetFailed();
                first = false;
            }
        ok = file.Commit();
    }
    if (!ok) {
        std::printf("\n");
        LabelFile::PrintWriteError(path);
        return false;
    }
    std::printf("finished!\n");
    std::fflush(stdout);
    return true;
}

void CCoSeg::normalizeMinMax(std::vector<float>& values)
{
    const Range r = findRange(values);
    for (float& v : values)
        v = r.constant() ? 0.0f : unitPosition(v, r);
}

void CCoSeg::normalizeLog(std::vector<float>& values)
{
    const Range r = findRange(values);
    const float ln5 = std::log(5.0f);
    for (float& v : values)
        v = r.constant() ? 0.0f : std::log(4.0f * unitPosition(v, r) + 1.0f) / ln5;
}

void CCoSeg::standardizeValues(std::vector<float>& values)
{
    float sum = 0.0f;
    int n = 0;
    for (float v : values)
        if (std::isfinite(v)) {
            sum += v;
            ++n;
        }
    const float mean = n > 0 ? sum / static_cast<float>(n) : 0.0f;
    float squares = 0.0f;
    for (float v : values)
        if (std::isfinite(v))
            squares += (v - mean) * (v - mean);
    const float sigma = n > 0 ? std::sqrt(squares / static_cast<float>(n)) : 0.0f;
    for (float& v : values) {
        if (std::isnan(v) || !(sigma > 0.0f) || !std::isfinite(sigma))
            v = 0.0f;
        else if (std::isfinite(v))
            v = (v - mean) / sigma;
        // +-inf stay: they standardise to +-inf and normalise to the ends.
    }
}

int CCoSeg::histBinIndex(int k, float v)
{
    const float x = static_cast<float>(k) * v;
    if (!(x > 0.0f))
        return 0;  // also NaN and values below 0
    if (x >= static_cast<float>(k))
        return k - 1;
    return static_cast<int>(x);
}
