#pragma once
// CFeatureAligner: aligns the distributions of one scalar feature across
// models. It holds one value list (data set) per model, in loading order;
// align() normalises each to [0, 1], fits a one-dimensional Gaussian mixture
// to each, picks the component holding the most values over all lists and
// shifts every list so that this component's mean meets its average over
// the lists (values clamped to [0, 1]). saveData() writes the shifted lists.
//
// The workspace lives until it is replaced (Clear All Models); data sets
// accumulate over loads. Every align() starts from a clean state: 3
// components, no mixtures and no aligned lists of an earlier run, so the
// saved files always hold one run. Console numbers are printed in the C++
// stream's default float format.

#include "numerics/GaussianMixture.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CFeatureAligner {
public:
    // Prints "  * Load features ... ", reads every number of the value file
    // (as "%f" until the end or the first non-number) into a new data set and
    // prints "finished! data.size = N". A file that cannot be opened, holds
    // no number or more than kMaxValues numbers is reported with its name
    // and adds nothing; false then.
    bool loadData(const std::string& path);
    // Adds a data set held in memory; `source` names it in messages.
    void addDataSet(std::vector<float> values, const std::string& source);

    // Aligns every data set loaded so far and prints the mixtures, the
    // component means, their averages, the importance of each component and
    // the shifts. With no data set, or an empty one, prints why and changes
    // nothing; false then.
    bool align();

    // Writes aligned list i as alignedFileName(prefix, i), one "%f" line per
    // value. A path for which `refuse` returns true is skipped. False when
    // nothing is aligned yet (nothing written) or a file was skipped or could
    // not be written (each reported); the other files are still written.
    bool saveData(const std::string& prefix, const std::function<bool(const std::string&)>& refuse = {}) const;
    // prefix + "_" + index + ".txt"
    static std::string alignedFileName(const std::string& prefix, int index);

    const std::vector<std::vector<float>>& dataSets() const { return m_dataSets; }
    const std::vector<std::string>& dataSources() const { return m_dataSources; }
    const std::vector<std::vector<float>>& alignedSets() const { return m_aligned; }
    // The mixtures of the last fitting pass, one per data set.
    const std::vector<std::unique_ptr<CGaussianMixture>>& mixtures() const { return m_gmms; }
    int componentCount() const { return m_nComponents; }

    // Bound of one value file: far more values than any model has triangles,
    // small enough that its mixtures fit in memory.
    static constexpr std::size_t kMaxValues = std::size_t(1) << 24;

private:
    bool checkDataSets() const;
    void normalizeDataSets();
    void fitPasses();
    bool meansSpreadTooFar() const;

    std::vector<std::vector<float>> m_dataSets;
    std::vector<std::string> m_dataSources;  // the file (or name) of each data set
    std::vector<std::vector<float>> m_aligned;
    std::vector<std::unique_ptr<CGaussianMixture>> m_gmms;
    int m_nComponents = 3;
};
