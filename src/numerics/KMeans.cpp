#include "numerics/KMeans.h"

#include <algorithm>
#include <cmath>

CKMeans::CKMeans(int nClusters, const float* values, int nValues)
    : m_nClusters(std::max(nClusters, 0)), m_nData(values ? std::max(nValues, 0) : 0)
{
    const auto k = static_cast<std::size_t>(m_nClusters);
    const auto n = static_cast<std::size_t>(m_nData);
    m_centers.assign(k, 0.0f);
    m_backup.assign(k, 0.0f);
    m_sums.assign(k, 0.0);
    m_counts.assign(k, 0);
    m_data.assign(values, values + n);
    m_labels.assign(n, 0);
    m_distances.assign(n, 0.0f);
}

bool CKMeans::cluster()
{
    m_nRounds = 0;
    if (m_nClusters == 0 || m_nData == 0)
        return false;
    if (!std::all_of(m_data.begin(), m_data.end(), usableValue))
        return false;

    startEvenly();
    double distortion = assign();
    for (int round = 0; round < m_nMaxIter; ++round) {
        m_backup = m_centers;
        moveCenters();
        const double next = assign();
        ++m_nRounds;
        if (next > distortion) {
            m_centers = m_backup;  // the assignment of the moved centres stays
            break;
        }
        if (std::fabs(next - distortion) < next * m_tolerance)
            break;
        distortion = next;
    }
    return true;
}

void CKMeans::startEvenly()
{
    const auto [lo, hi] = std::minmax_element(m_data.begin(), m_data.end());
    const float min = *lo;
    const auto step = static_cast<float>((static_cast<double>(*hi) - min) / (m_nClusters + 1));
    for (int j = 0; j < m_nClusters; ++j)
        m_centers[static_cast<std::size_t>(j)] = min + static_cast<float>(j + 1) * step;
}

double CKMeans::assign()
{
    // Summed in double: a float sum of a large list loses the small changes
    // the stopping rule compares.
    double distortion = 0.0;
    for (int i = 0; i < m_nData; ++i) {
        const float x = m_data[static_cast<std::size_t>(i)];
        int best = 0;
        float bestDist = std::fabs(x - m_centers[0]);
        for (int j = 1; j < m_nClusters; ++j) {
            const float d = std::fabs(x - m_centers[static_cast<std::size_t>(j)]);
            if (d < bestDist) {  // strict: the lower index keeps a tie
                bestDist = d;
                best = j;
            }
        }
        m_labels[static_cast<std::size_t>(i)] = best;
        m_distances[static_cast<std::size_t>(i)] = bestDist;
        distortion += bestDist;
    }
    return distortion;
}

void CKMeans::moveCenters()
{
    std::fill(m_sums.begin(), m_sums.end(), 0.0);
    std::fill(m_counts.begin(), m_counts.end(), 0);
    for (int i = 0; i < m_nData; ++i) {
        const auto label = static_cast<std::size_t>(m_labels[static_cast<std::size_t>(i)]);
        m_sums[label] += m_data[static_cast<std::size_t>(i)];
        ++m_counts[label];
    }
    // A centre that received no value has no mean: it keeps its place, and
    // may win values again after the others have moved.
    for (std::size_t j = 0; j < m_centers.size(); ++j)
        if (m_counts[j] > 0)
            m_centers[j] = static_cast<float>(m_sums[j] / m_counts[j]);
}
