#include "numerics/GaussianMixture.h"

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
    m_likelihoods.assign(n, 0.0f);
    m_responsibilities.assign(k * n, 0.0f);
    m_responsibilitySums.assign(k, 0.0);
    m_exponentFactors.assign(k, 0.0);
    m_densityScales.assign(k, 0.0);
    m_weightedSums.assign(k, 0.0);
    m_squareSums.assign(k, 0.0);
    m_newMeans.assign(k, 0.0f);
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
    for (GaussComponent& c : m_components)
        c.variance = std::max(c.variance, m_varianceFloor);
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

float CGaussianMixture::emStep()
{
    eStep();
    // The log-likelihood of the parameters the E-step used, summed in double
    // so that a long list keeps the small changes the stop rule compares.
    double logLikelihood = 0.0;
    for (float likelihood : m_likelihoods)
        logLikelihood += std::log(std::max(likelihood, kLeastLikelihood));
    mStep();
    return static_cast<float>(logLikelihood);
}

void CGaussianMixture::eStep()
{
    const auto nK = static_cast<std::size_t>(m_nComponents);
    // GaussianDensity with its per-component factors taken out of the loop.
    for (std::size_t k = 0; k < nK; ++k) {
        const double variance = m_components[k].variance;
        m_exponentFactors[k] = variance > 0.0 ? -0.5 / variance : 0.0;
        m_densityScales[k] = variance > 0.0 ? 1.0 / std::sqrt(variance * kTwoPi) : 0.0;
    }
    for (std::size_t i = 0; i < m_data.size(); ++i) {
        const double x = m_data[i];
        float* r = &m_responsibilities[i * nK];
        float likelihood = 0.0f;
        for (std::size_t k = 0; k < nK; ++k) {
            const GaussComponent& c = m_components[k];
            const double d = x - c.mean;
            const auto density = static_cast<float>(m_densityScales[k] * std::exp(m_exponentFactors[k] * d * d));
            r[k] = c.weight * density;
            likelihood += r[k];
        }
        m_likelihoods[i] = likelihood;
        // A value no component reaches takes no part in the M-step.
        for (std::size_t k = 0; k < nK; ++k)
            r[k] = likelihood > 0.0f ? r[k] / likelihood : 0.0f;
    }
}

void CGaussianMixture::mStep()
{
    const auto nK = static_cast<std::size_t>(m_nComponents);
    std::fill(m_responsibilitySums.begin(), m_responsibilitySums.end(), 0.0);
    std::fill(m_weightedSums.begin(), m_weightedSums.end(), 0.0);
    std::fill(m_squareSums.begin(), m_squareSums.end(), 0.0);
    for (std::size_t i = 0; i < m_data.size(); ++i) {
        const float* r = &m_responsibilities[i * nK];
        for (std::size_t k = 0; k < nK; ++k) {
            m_responsibilitySums[k] += r[k];
            m_weightedSums[k] += static_cast<double>(r[k]) * m_data[i];
        }
    }
    double total = 0.0;
    for (double n : m_responsibilitySums)
        total += n;
    if (!(total > 0.0))
        return;  // no value reached any component: nothing to re-estimate

    // The new means, as the components will hold them; the variances are
    // taken about these.
    for (std::size_t k = 0; k < nK; ++k)
        m_newMeans[k] = m_responsibilitySums[k] > 0.0
                            ? static_cast<float>(m_weightedSums[k] / m_responsibilitySums[k])
                            : m_components[k].mean;
    for (std::size_t i = 0; i < m_data.size(); ++i) {
        const float* r = &m_responsibilities[i * nK];
        for (std::size_t k = 0; k < nK; ++k) {
            const double d = static_cast<double>(m_data[i]) - m_newMeans[k];
            m_squareSums[k] += r[k] * d * d;
        }
    }
    for (std::size_t k = 0; k < nK; ++k) {
        GaussComponent& c = m_components[k];
        const double n = m_responsibilitySums[k];
        c.weight = static_cast<float>(n / m_nData);
        if (!(n > 0.0))
            continue;  // no weight: mean and variance stay
        c.mean = m_newMeans[k];
        c.variance = std::max(static_cast<float>(m_squareSums[k] / n), m_varianceFloor);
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
