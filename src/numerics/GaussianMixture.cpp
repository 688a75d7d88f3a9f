#include "numerics/GaussianMixture.h"

#include "numerics/ExpNonPositive.h"
#include "numerics/KMeans.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

namespace {

constexpr double kTwoPi = 6.2831852;

// The likelihood a value of zero density under every component counts with.
constexpr float kLeastLikelihood = std::numeric_limits<float>::denorm_min();
constexpr float kSmallestNormalFloat = std::numeric_limits<float>::min();
constexpr double kSmallestNormal = std::numeric_limits<float>::min();

// The sum of ln x[i] for n (a multiple of 4) positive floats, as the log of
// their product: one multiplication per value instead of one log. Four float
// factors always stay inside double's range (denorm_min^4 is about 1e-180,
// FLT_MAX^4 about 1e153), and the running product's exponent is taken out
// after every four.
double sumOfLogs(const float* x, std::size_t n)
{
    double mantissa = 1.0;
    long exponent = 0;
    for (std::size_t i = 0; i < n; i += 4) {
        const double group = (static_cast<double>(x[i]) * x[i + 1]) * (static_cast<double>(x[i + 2]) * x[i + 3]);
        int e = 0;
        mantissa = std::frexp(mantissa * group, &e);
        exponent += e;
    }
    return std::log(mantissa) + static_cast<double>(exponent) * 0.69314718055994530942;
}

// Relative to the data's spread so that the floor means the same on any
// scale; at least the smallest normal float, so it never rounds to 0.
float varianceFloorFor(const std::vector<float>& data)
{
    if (data.empty())
        return 1e-6f;
    const auto [lo, hi] = std::minmax_element(data.begin(), data.end());
    const double range = static_cast<double>(*hi) - *lo;
    if (!(range > 0.0))
        return 1e-6f;
    return static_cast<float>(std::max(1e-6 * range * range, double(std::numeric_limits<float>::min())));
}

}  // namespace

// The EM step is built twice on x86-64: for processors with AVX2 (four
// doubles per instruction in the density loop) and for any; the loader
// picks one. Both round alike (no fused multiply-add is formed).
#if defined(__x86_64__) && defined(__GNUC__)
#define PLEXO_EM_STEP_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define PLEXO_EM_STEP_CLONES
#endif

float GaussianDensity(float x, float mean, float variance)
{
    if (!(variance > 0.0f))
        return 0.0f;
    const double d = static_cast<double>(x) - mean;
    return static_cast<float>(std::exp(-0.5 * d * d / variance) / std::sqrt(variance * kTwoPi));
}

CGaussianMixture::CGaussianMixture(int nComponents, const float* values, int nValues)
    : m_nComponents(std::max(nComponents, 0)), m_nData(values ? std::max(nValues, 0) : 0)
{
    const auto k = static_cast<std::size_t>(m_nComponents);
    const auto n = static_cast<std::size_t>(m_nData);
    m_components.assign(k, GaussComponent{});
    m_backup.assign(k, GaussComponent{});
    m_data.assign(values, values + n);
    m_exponentFactors.assign(k, 0.0);
    m_densityScales.assign(k, 0.0);
    m_blockDensities.assign(k * kBlockSize, 0.0f);
    m_blockValues.assign(kBlockSize, 0.0f);
    m_blockLikelihoods.assign(kBlockSize, 0.0f);
    m_responsibilitySums.assign(k, 0.0);
    m_offsetSums.assign(k, 0.0);
    m_squareSums.assign(k, 0.0);
    m_varianceFloor = varianceFloorFor(m_data);
}

bool CGaussianMixture::usableData() const
{
    if (m_nComponents == 0 || m_nData == 0)
        return false;
    return std::all_of(m_data.begin(), m_data.end(), CKMeans::usableValue);
}

bool CGaussianMixture::fit()
{
    return startFromKMeans() && runEM();
}

bool CGaussianMixture::fitFrom(const std::vector<GaussComponent>& start)
{
    m_nStepsRun = m_nStepsKept = 0;
    const bool finite = std::all_of(start.begin(), start.end(), [](const GaussComponent& c) {
        return std::isfinite(c.mean) && std::isfinite(c.variance) && std::isfinite(c.weight);
    });
    if (!usableData() || !finite || start.size() != m_components.size()) {
        std::fill(m_components.begin(), m_components.end(), GaussComponent{});
        return false;
    }
    m_components = start;
    for (GaussComponent& c : m_components) {
        c.variance = std::max(c.variance, m_varianceFloor);
        c.weight = std::max(c.weight, 0.0f);
    }
    return runEM();
}

bool CGaussianMixture::startFromKMeans()
{
    m_nStepsRun = m_nStepsKept = 0;
    std::fill(m_components.begin(), m_components.end(), GaussComponent{});
    if (!usableData())
        return false;
    CKMeans kMeans(m_nComponents, m_data.data(), m_nData);
    if (!kMeans.cluster())
        return false;

    std::vector<double> squares(m_components.size(), 0.0);
    std::vector<int> counts(m_components.size(), 0);
    for (int i = 0; i < m_nData; ++i) {
        const auto label = static_cast<std::size_t>(kMeans.labels()[static_cast<std::size_t>(i)]);
        const double d = static_cast<double>(m_data[static_cast<std::size_t>(i)]) - kMeans.centers()[label];
        squares[label] += d * d;
        ++counts[label];
    }
    for (std::size_t k = 0; k < m_components.size(); ++k) {
        GaussComponent& c = m_components[k];
        c.mean = kMeans.centers()[k];
        // An empty cluster starts as a component of weight 0 at its centre.
        c.variance = counts[k] > 0 ? static_cast<float>(squares[k] / counts[k]) : 0.0f;
        c.variance = std::max(c.variance, m_varianceFloor);
        c.weight = static_cast<float>(counts[k]) / static_cast<float>(m_nData);
    }
    return true;
}

bool CGaussianMixture::runEM()
{
    m_backup = m_components;
    float logLikelihood = emStep();
    m_nStepsRun = m_nStepsKept = 1;
    for (int iter = 0; iter < m_nMaxIter; ++iter) {
        m_backup = m_components;
        const float next = emStep();
        ++m_nStepsRun;
        if (logLikelihood > next) {
            m_components = m_backup;
            break;
        }
        ++m_nStepsKept;
        if (std::fabs(logLikelihood - next) < std::fabs(m_tolerance * logLikelihood))
            break;
        logLikelihood = next;
    }
    return true;
}

PLEXO_EM_STEP_CLONES float CGaussianMixture::emStep()
{
    const std::size_t nK = m_components.size();
    // GaussianDensity with its per-component factors taken out of the loop.
    for (std::size_t k = 0; k < nK; ++k) {
        const double variance = m_components[k].variance;
        m_exponentFactors[k] = variance > 0.0 ? -0.5 / variance : 0.0;
        m_densityScales[k] = variance > 0.0 ? 1.0 / std::sqrt(variance * kTwoPi) : 0.0;
    }
    std::fill(m_responsibilitySums.begin(), m_responsibilitySums.end(), 0.0);
    std::fill(m_offsetSums.begin(), m_offsetSums.end(), 0.0);
    std::fill(m_squareSums.begin(), m_squareSums.end(), 0.0);

    // The E-step and the sums of the M-step, a block of values at a time
    // (component by component inside a block, so that the density loop
    // vectorises): the weighted densities, their sum L(i), and per component
    // the sums of the responsibilities r = weighted density / L(i), of
    // r (x - mean) and of r (x - mean)^2 about the old mean. The
    // log-likelihood (of the parameters the step starts from) is summed in
    // double so that a long list keeps the small changes the stop rule
    // compares.
    double logLikelihood = 0.0;
    float* const values = m_blockValues.data();
    float* const likelihoods = m_blockLikelihoods.data();
    for (std::size_t first = 0; first < m_data.size(); first += kBlockSize) {
        // The block's values, padded with zeros to a multiple of 4 (whole
        // vectors) whose weighted densities are set to 0.
        const std::size_t count = std::min(kBlockSize, m_data.size() - first);
        const std::size_t padded = (count + 3) / 4 * 4;
        std::copy(m_data.begin() + static_cast<std::ptrdiff_t>(first),
                  m_data.begin() + static_cast<std::ptrdiff_t>(first + count), values);
        std::fill(values + count, values + padded, 0.0f);
        std::fill(likelihoods, likelihoods + padded, 0.0f);
        for (std::size_t k = 0; k < nK; ++k) {
            const double mean = m_components[k].mean, factor = m_exponentFactors[k], scale = m_densityScales[k];
            const float weight = m_components[k].weight;
            float* const weighted = m_blockDensities.data() + k * kBlockSize;
            for (std::size_t i = 0; i < padded; ++i) {
                const double d = values[i] - mean;
                // Densities below float's smallest normal number count as 0:
                // denormal floats cost a slow path in every later operation
                // on most processors, and change no responsibility.
                const double density = scale * ExpOfNonPositive(factor * d * d);
                const float product = weight * static_cast<float>(density >= kSmallestNormal ? density : 0.0);
                weighted[i] = product >= kSmallestNormalFloat ? product : 0.0f;
            }
            std::fill(weighted + count, weighted + padded, 0.0f);
            for (std::size_t i = 0; i < padded; ++i)
                likelihoods[i] += weighted[i];
        }
        for (std::size_t i = 0; i < count; ++i)
            likelihoods[i] = std::max(likelihoods[i], kLeastLikelihood);
        std::fill(likelihoods + count, likelihoods + padded, 1.0f);
        logLikelihood += sumOfLogs(likelihoods, padded);
        // A value no component reaches (L = 0, so every weighted density is
        // 0) gets responsibilities 0 and takes no part in the M-step.
        for (std::size_t k = 0; k < nK; ++k) {
            const double mean = m_components[k].mean;
            const float* const weighted = m_blockDensities.data() + k * kBlockSize;
            double n = 0.0, offsets = 0.0, squares = 0.0;
#pragma omp simd reduction(+ : n, offsets, squares)
            for (std::size_t i = 0; i < padded; ++i) {
                const double r = weighted[i] / likelihoods[i];
                const double d = values[i] - mean;
                n += r;
                offsets += r * d;
                squares += r * d * d;
            }
            m_responsibilitySums[k] += n;
            m_offsetSums[k] += offsets;
            m_squareSums[k] += squares;
        }
    }
    mStep();
    return static_cast<float>(logLikelihood);
}

void CGaussianMixture::mStep()
{
    double total = 0.0;
    for (double n : m_responsibilitySums)
        total += n;
    if (!(total > 0.0))
        return;  // no value reached any component: nothing to re-estimate
    for (std::size_t k = 0; k < m_components.size(); ++k) {
        GaussComponent& c = m_components[k];
        const double n = m_responsibilitySums[k];
        c.weight = static_cast<float>(n / m_nData);
        if (!(n > 0.0))
            continue;  // no weight: mean and variance stay
        // The new mean and the spread about it, from the sums about the old
        // mean (in double, so nothing cancels that a float would keep).
        const double shift = m_offsetSums[k] / n;
        c.mean = static_cast<float>(c.mean + shift);
        const double variance = std::max(m_squareSums[k] / n - shift * shift, 0.0);
        c.variance = std::max(static_cast<float>(variance), m_varianceFloor);
    }
}

void CGaussianMixture::printMixture() const
{
    std::ostringstream text;
    text << "\n### GMM ###" << '\n';
    for (int k = 0; k < m_nComponents; ++k) {
        const GaussComponent& c = component(k);
        text << " The # " << k << " gaussian : " << '\n';
        text << "\tMu          : " << c.mean << '\n';
        text << "\tCov         : " << c.variance << '\n';
        text << "\tMixing Coef : " << c.weight << '\n';
    }
    std::fputs(text.str().c_str(), stdout);
    std::fflush(stdout);
}
