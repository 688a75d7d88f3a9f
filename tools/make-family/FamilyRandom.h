#pragma once
// The random numbers of the family generators: a Mersenne twister seeded
// through std::seed_seq from (seed, family, model index), with uniform
// values made from its raw output. Both are fixed by the standard, so a
// model is the same with every compiler and library.

#include <cstdint>
#include <random>

namespace family {

class FamilyRandom {
public:
    FamilyRandom(std::uint32_t seed, std::uint32_t familyId, std::uint32_t index)
    {
        std::seed_seq seq{seed, familyId, index};
        m_engine.seed(seq);
    }

    // Uniform in [lo, hi].
    double Uniform(double lo, double hi) { return lo + (hi - lo) * (m_engine() / 4294967295.0); }

private:
    std::mt19937 m_engine;
};

}  // namespace family
