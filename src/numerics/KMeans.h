#pragma once
// CKMeans: k-means clustering of a list of scalar values (one dimension), the
// start of the Gaussian mixture fit. In: K and N values (copied). Out: K
// centres and, per value, the index of its centre and the distance to it.
//
// The centres start evenly spaced inside the data range; each round moves
// every centre to the mean of its values and reassigns every value to its
// nearest centre (the lower index on equal distance). The distortion is the
// sum of the distances |x - centre|. Clustering stops after 100 rounds, when
// the distortion changes by less than 0.001 of its new value, or when it
// rises; in that last case the centres of the round before are restored and
// the new assignment is kept.
//
// All arrays are allocated once, in the constructor.

#include <vector>

class CKMeans {
public:
    // A K below 1 or a negative N counts as 0.
    CKMeans(int nClusters, const float* values, int nValues);

    // Clusters the values. Returns false, changing nothing, when there is no
    // cluster or no value, or when a value is not usable (see below).
    bool cluster();

    // Values must be finite and within +-kMaxMagnitude, so that distances,
    // and the squared distances of a mixture's variances, fit a float.
    static constexpr float kMaxMagnitude = 1e18f;
    static bool usableValue(float x) { return x >= -kMaxMagnitude && x <= kMaxMagnitude; }

    int clusterCount() const { return m_nClusters; }
    int valueCount() const { return m_nData; }
    const std::vector<float>& centers() const { return m_centers; }
    const std::vector<int>& labels() const { return m_labels; }          // per value
    const std::vector<float>& distances() const { return m_distances; }  // per value
    // Rounds (centre moves) made by the last cluster(), restored one included.
    int rounds() const { return m_nRounds; }

private:
    void startEvenly();
    // Assigns every value to its nearest centre; returns the distortion.
    double assign();
    // Moves every centre to the mean of its values.
    void moveCenters();

    int m_nMaxIter = 100;
    float m_tolerance = 0.001f;
    int m_nClusters = 0;
    std::vector<float> m_centers;
    std::vector<float> m_backup;  // centres before the last move
    int m_nData = 0;
    std::vector<float> m_data;
    std::vector<int> m_labels;
    std::vector<float> m_distances;
    std::vector<double> m_sums;  // per centre, scratch of moveCenters
    std::vector<int> m_counts;   // per centre, scratch of moveCenters
    int m_nRounds = 0;
};
