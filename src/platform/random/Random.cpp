/*
 * Draws integers and floats from one shared Mersenne Twister, which starts from std::random_device
 * until Seed restarts it.
 */
#include "platform/random/Random.h"

namespace engine {

std::mt19937_64& Random::generator() {
    static std::mt19937_64 g{std::random_device{}()};
    return g;
}

void Random::Seed(std::uint64_t seed) { generator().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes its upper bound, hence the minus one: Range(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(generator());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    return std::uniform_real_distribution<float>(minInclusive, maxInclusive)(generator());
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace engine
