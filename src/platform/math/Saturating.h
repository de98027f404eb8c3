#pragma once
// Saturating int arithmetic for balances and counters: a result beyond the int range stays at the nearest end of
// the range instead of wrapping around (which signed ints may not do: it is undefined behaviour), so a huge reward
// can never turn a balance negative.
#include <cmath>
#include <limits>

namespace engine::Saturating {

inline constexpr int k_Max = std::numeric_limits<int>::max();
inline constexpr int k_Min = std::numeric_limits<int>::min();

constexpr int Add(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? k_Max : k_Min;
}

constexpr int Multiply(int a, int b) {
    int product = 0;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    return (a < 0) == (b < 0) ? k_Max : k_Min;
}

/// Truncated toward zero; NaN gives 0.
inline int FromReal(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(k_Max)) return k_Max;
    if (value <= static_cast<double>(k_Min)) return k_Min;
    return static_cast<int>(value);
}

}  // namespace engine::Saturating
