#pragma once
// exp(t) for t <= 0 in double precision, written so that a compiler can
// vectorise a loop calling it (no branch, no library call): the Gaussian
// densities of a mixture fit are one exp per value and component, and
// glibc's scalar exp dominated the fit.
//
// t = n ln 2 + r with n whole and |r| <= ln 2 / 2; exp(r) by its Taylor
// polynomial to r^8 (relative error below 3e-10, a hundredth of what the
// densities' float results keep); 2^n built in the exponent bits. Arguments
// below -708 (results below 3e-308) give about 3e-308 instead of 0 or a
// denormal, which no float result can tell apart from 0.

#include <algorithm>
#include <cstdint>
#include <cstring>

inline double ExpOfNonPositive(double t)
{
    constexpr double kLog2e = 1.4426950408889634;
    constexpr double kLn2Hi = 0.6931471803691238;      // ln 2 in its upper 32 bits
    constexpr double kLn2Lo = 1.9082149292705877e-10;  // the rest of ln 2
    constexpr double kRound = 6755399441055744.0;       // 1.5 * 2^52: adding it rounds to a whole number
    t = std::max(t, -708.0);
    const double shifted = t * kLog2e + kRound;  // n sits in the low mantissa bits
    const double n = shifted - kRound;
    const double r = (t - n * kLn2Hi) - n * kLn2Lo;
    double p = 1.0 / 40320.0;  // 1 / 8!
    p = p * r + 1.0 / 5040.0;
    p = p * r + 1.0 / 720.0;
    p = p * r + 1.0 / 120.0;
    p = p * r + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    p = p * r + 1.0;
    p = p * r + 1.0;
    // The mantissa of `shifted` is 2^51 + n; shifted up by 52 only n stays,
    // as the exponent field of 2^n once the bias is added.
    std::uint64_t bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    bits = (bits << 52) + (std::uint64_t(1023) << 52);
    double scale;
    std::memcpy(&scale, &bits, sizeof scale);
    return p * scale;
}
