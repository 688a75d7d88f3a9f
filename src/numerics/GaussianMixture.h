#pragma once
// CGaussianMixture: a mixture of K Gaussians fitted to a list of scalar
// values (one dimension) by expectation-maximisation. In: K and N values
// (copied). Out: K components (mean, variance, mixing weight).
//
// fit() starts from a k-means clustering (CKMeans) of the values: each
// component takes a cluster's centre, the mean squared distance of the
// cluster's values from it and the cluster's share of the values. Then EM
// steps run until the log-likelihood changes by less than 0.0001 of its
// value, at most 1000 times; a step that lowers the log-likelihood is undone
// and ends the fit. The log-likelihood of a step belongs to the parameters
// that entered it.
//
// Degenerate input never yields NaN or infinite parameters:
//  - a component that receives no weight keeps its mean and variance and
//    gets weight 0 (a k-means cluster without values likewise keeps its
//    centre and starts with weight 0);
//  - variances are floored at 1e-6 of the squared data range (1e-6 for a
//    constant list), so a cluster of equal values keeps a positive density;
//  - a value of zero density under every component takes no part in the
//    M-step and counts as the smallest positive float in the log-likelihood;
//  - no value, K below 1 or a value that is not finite or beyond
//    +-CKMeans::kMaxMagnitude: fit() refuses.
//
// All arrays are allocated once, in the constructor; besides the copy of the
// values they hold K entries or K blocks of 256, so a fit costs O(K N) time
// per step and O(N + K) memory.

#include <cstddef>
#include <vector>

struct GaussComponent {
    float mean = 0.0f;
    float variance = 0.0f;
    float weight = 0.0f;  // mixing coefficient
};

// exp(-0.5 (x - mean)^2 / variance) / sqrt(variance 2 pi), in double,
// returned as float; 0 when the variance is not above 0.
float GaussianDensity(float x, float mean, float variance);

class CGaussianMixture {
public:
    // A K below 1 or a negative N counts as 0.
    CGaussianMixture(int nComponents, const float* values, int nValues);

    // k-means start, then EM. False, with every component 0, when there is
    // no component or no value or a value is not usable.
    bool fit();
    // EM from the given start (K components; variances floored, negative
    // weights taken as 0); false as fit(), or when `start` does not hold K
    // finite components.
    bool fitFrom(const std::vector<GaussComponent>& start);
    // Sets the components from the k-means clustering fit() starts with.
    bool startFromKMeans();

    // "\n### GMM ###" and, per component k, " The # k gaussian : " and its
    // mean ("\tMu          : "), variance ("\tCov         : ") and weight
    // ("\tMixing Coef : ") on lines of their own, in the stream's default
    // float format, to standard output.
    void printMixture() const;

    int componentCount() const { return m_nComponents; }
    const std::vector<GaussComponent>& components() const { return m_components; }
    const GaussComponent& component(int k) const { return m_components[static_cast<std::size_t>(k)]; }
    // EM steps made by the last fit (an undone step included) and kept.
    int stepsRun() const { return m_nStepsRun; }
    int stepsKept() const { return m_nStepsKept; }

private:
    bool usableData() const;
    bool runEM();
    // One E-step and M-step; returns the log-likelihood of the parameters
    // that entered it.
    float emStep();
    // The new parameters from the sums the E-step left.
    void mStep();

    int m_nComponents = 0;
    std::vector<GaussComponent> m_components;
    std::vector<GaussComponent> m_backup;  // parameters before the last EM step
    int m_nMaxIter = 1000;
    float m_tolerance = 0.0001f;
    int m_nData = 0;
    std::vector<float> m_data;
    // Scratch of an EM step. Densities and responsibilities are kept for one
    // block of values only: one pass over the values adds up what the M-step
    // needs.
    static constexpr std::size_t kBlockSize = 256;  // a multiple of 4
    std::vector<double> m_exponentFactors;    // per component: -0.5 / variance
    std::vector<double> m_densityScales;      // per component: 1 / sqrt(variance 2 pi)
    std::vector<float> m_blockValues;         // the block's values
    std::vector<float> m_blockDensities;      // weight_k p(x_i | k) at k kBlockSize + i
    std::vector<float> m_blockLikelihoods;    // L(i) = sum_k weight_k p(x_i | k)
    std::vector<double> m_responsibilitySums;  // n_k = sum_i r(i, k)
    std::vector<double> m_offsetSums;         // sum_i r(i, k) (x_i - mean_k)
    std::vector<double> m_squareSums;         // sum_i r(i, k) (x_i - mean_k)^2
    float m_varianceFloor = 1e-6f;
    int m_nStepsRun = 0;
    int m_nStepsKept = 0;
};
