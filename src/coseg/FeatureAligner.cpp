/*
 * Fits and shifts feature value lists. loadData and addDataSet append a list with its source name.
 * align checks the lists, normalises each one in place, and fits mixtures with a growing component
 * count until the component means agree. It then ranks the components by how many values lie near
 * their means and shifts each list into m_aligned, which saveData writes. After align, index d of
 * m_dataSets, m_gmms and m_aligned refers to the same data set.
 */
#include "coseg/FeatureAligner.h"

#include "coseg/CoSeg.h"
#include "io/ValueFile.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

constexpr int kFirstComponentCount = 3;
constexpr int kLastComponentCount = 5;
// Means of one component further apart than this over the data sets make a
// fitting pass try one component more.
constexpr float kMeanSpread = 0.1f;
// Half the width of the window around a component's mean whose values count
// towards the component's importance.
constexpr float kImportanceHalfWidth = 0.05f;

// Flushes after each message so the text appears before a long fit starts.
void print(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

// "v0, v1, ..., " in the stream's default float format.
template <class Values>
std::string listText(const Values& values)
{
    std::ostringstream text;
    for (const auto& v : values)
        text << v << ", ";
    return text.str();
}

}  // namespace

bool CFeatureAligner::loadData(const std::string& path)
{
    print("  * Load features ... ");
    std::vector<float> values;
    const IO::ValueFileStatus status = IO::ReadFloatValues(path, values, kMaxValues);
    std::string error;
    switch (status) {
    case IO::ValueFileStatus::Complete:
        // A readable file with no numbers is an error too, so every data set added through
        // loadData holds at least one value.
        if (values.empty())
            error = path + " holds no number; not loaded";
        break;
    case IO::ValueFileStatus::TooMany:
    case IO::ValueFileStatus::TooLong:
        // Both over-limit statuses share one message.
        error = path + " holds more than " + std::to_string(kMaxValues) + " values; not loaded";
        break;
    case IO::ValueFileStatus::CannotOpen:
        error = "Cannot open " + path + " (" + IO::OpenErrorReason(path) + ")";
        break;
    }
    if (!error.empty()) {
        print("\n  $$ ERROR: " + error + "!\n");
        return false;
    }
    print("finished! data.size = " + std::to_string(values.size()) + "\n");
    // The file's path becomes the source name used in later messages.
    addDataSet(std::move(values), path);
    return true;
}

void CFeatureAligner::addDataSet(std::vector<float> values, const std::string& source)
{
    m_dataSets.push_back(std::move(values));
    m_dataSources.push_back(source);
}

bool CFeatureAligner::checkDataSets() const
{
    if (m_dataSets.empty()) {
        print("  $$ ERROR: No feature data loaded; nothing aligned!\n");
        return false;
    }
    // addDataSet accepts empty lists, so they are caught here before any fitting.
    for (std::size_t d = 0; d < m_dataSets.size(); ++d)
        if (m_dataSets[d].empty()) {
            print("  $$ ERROR: Feature data " + std::to_string(d) + " (" + m_dataSources[d] +
                  ") holds no value; nothing aligned!\n");
            return false;
        }
    return true;
}

void CFeatureAligner::normalizeDataSets()
{
    // A list of equal values normalises to all 0 (see normalizeMinMax); it
    // still takes part, its mixture sitting at 0.
    for (std::vector<float>& values : m_dataSets)
        CCoSeg::normalizeMinMax(values);
}

bool CFeatureAligner::meansSpreadTooFar() const
{
    for (int k = 0; k < m_nComponents; ++k) {
        float largest = -1.0f, smallest = 1.0f;
        for (const auto& gmm : m_gmms) {
            const float mean = gmm->component(k).mean;
            largest = std::max(largest, mean);
            smallest = std::min(smallest, mean);
        }
        // Component k is compared across mixtures by its index. Example: means of 0.30 and 0.42 in
        // two data sets differ by 0.12, so the pass is redone with one component more.
        if (largest - smallest >= kMeanSpread)
            return true;
    }
    return false;
}

void CFeatureAligner::fitPasses()
{
    while (true) {
        for (const std::vector<float>& values : m_dataSets) {
            auto gmm = std::make_unique<CGaussianMixture>(m_nComponents, values.data(),
                                                          static_cast<int>(values.size()));
            gmm->fit();  // cannot refuse: the lists are non-empty and normalised
            gmm->printMixture();
            m_gmms.push_back(std::move(gmm));
        }
        print("======================== # component = " + std::to_string(m_nComponents) + "\n");
        // At most three passes, with 3, 4 and 5 components; at 5 the pass is kept even if its
        // means still spread.
        if (!meansSpreadTooFar() || m_nComponents >= kLastComponentCount)
            return;
        ++m_nComponents;
        // Only the mixtures of the final pass remain, one per data set in data-set order.
        m_gmms.clear();
    }
}

bool CFeatureAligner::align()
{
    if (!checkDataSets())
        return false;
    // A second run starts afresh, so that the aligned lists and the saved
    // files hold one run.
    m_nComponents = kFirstComponentCount;
    m_gmms.clear();
    m_aligned.clear();

    // Normalisation overwrites m_dataSets, so the values as loaded are not kept.
    normalizeDataSets();
    fitPasses();
    const int nK = m_nComponents;
    const std::size_t nD = m_dataSets.size();
    print("#Component = " + std::to_string(nK) + " - #GMM = " + std::to_string(m_gmms.size()) + "\n");

    // averages[k] becomes the mean of component k over all data sets.
    std::vector<float> averages(static_cast<std::size_t>(nK), 0.0f);
    for (const auto& gmm : m_gmms)
        for (int k = 0; k < nK; ++k)
            averages[static_cast<std::size_t>(k)] += gmm->component(k).mean;
    for (float& average : averages)
        average /= static_cast<float>(nD);

    std::ostringstream means;
    means << "vMus = \n";
    for (std::size_t d = 0; d < nD; ++d) {
        means << "# " << d << " : ";
        for (int k = 0; k < nK; ++k)
            means << m_gmms[d]->component(k).mean << ", ";
        means << "\n";
    }
    means << "\nAvg. = " << listText(averages) << "\n";
    print(means.str());

    // Importance: the share of each list's values near the component's mean,
    // summed over the lists.
    std::vector<float> importance(static_cast<std::size_t>(nK), 0.0f);
    // Example: if 300 of a list's 1000 values lie within 0.05 of its component-k mean, that list
    // adds 0.3 to importance[k]; the sum can reach the number of lists.
    for (std::size_t d = 0; d < nD; ++d) {
        const std::vector<float>& values = m_dataSets[d];
        for (int k = 0; k < nK; ++k) {
            const float mean = m_gmms[d]->component(k).mean;
            const float lo = mean - kImportanceHalfWidth, hi = mean + kImportanceHalfWidth;
            const auto near = std::count_if(values.begin(), values.end(),
                                            [lo, hi](float v) { return v >= lo && v <= hi; });
            importance[static_cast<std::size_t>(k)] +=
                static_cast<float>(near) / static_cast<float>(values.size());
        }
    }
    // The most and second most important components, the later index
    // winning ties.
    int idx1 = 0;
    for (int k = 1; k < nK; ++k)
        if (importance[static_cast<std::size_t>(k)] >= importance[static_cast<std::size_t>(idx1)])
            idx1 = k;
    // idx2 is only printed; the shift uses idx1 alone.
    int idx2 = -1;
    for (int k = 0; k < nK; ++k)
        if (k != idx1 && (idx2 < 0 || importance[static_cast<std::size_t>(k)] >=
                                          importance[static_cast<std::size_t>(idx2)]))
            idx2 = k;
    std::ostringstream ranking;
    ranking << "Imp = " << listText(importance) << "\nIdx1 = " << idx1 << ", Idx2 = " << idx2 << "\n";

    std::vector<float> deltas(nD);
    for (std::size_t d = 0; d < nD; ++d)
        deltas[d] = averages[static_cast<std::size_t>(idx1)] - m_gmms[d]->component(idx1).mean;
    ranking << "delta = " << listText(deltas) << "\n";
    print(ranking.str());

    for (std::size_t d = 0; d < nD; ++d) {
        std::vector<float> shifted(m_dataSets[d].size());
        std::transform(m_dataSets[d].begin(), m_dataSets[d].end(), shifted.begin(),
                       [delta = deltas[d]](float v) { return std::clamp(v + delta, 0.0f, 1.0f); });
        m_aligned.push_back(std::move(shifted));
    }

    // Verification: the aligned lists' own mixtures.
    for (const std::vector<float>& values : m_aligned) {
        CGaussianMixture check(nK, values.data(), static_cast<int>(values.size()));
        check.fit();
        check.printMixture();
    }
    return true;
}

std::string CFeatureAligner::alignedFileName(const std::string& prefix, int index)
{
    return prefix + "_" + std::to_string(index) + ".txt";
}

bool CFeatureAligner::saveData(const std::string& prefix,
                               const std::function<bool(const std::string&)>& refuse) const
{
    // With nothing aligned yet, returns false without writing or printing.
    if (m_aligned.empty())
        return false;
    bool allWritten = true;
    for (std::size_t i = 0; i < m_aligned.size(); ++i) {
        const std::string path = alignedFileName(prefix, static_cast<int>(i));
        // An empty refuse function skips no path; a refused path does not stop the remaining lists
        // from being written.
        if (refuse && refuse(path)) {
            allWritten = false;
            continue;
        }
        if (!CCoSeg::saveFeatureValues(m_aligned[i], path))
            allWritten = false;
    }
    return allWritten;
}
