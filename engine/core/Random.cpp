/*
 * Draws share one generator, so call order as well as the seed decides each number.
 */
#include "engine/core/Random.h"

#include <random>

namespace hh {
namespace {
std::mt19937& Engine() {
    static std::mt19937 engine(1);
    return engine;
}
}  // namespace

void Random::Seed(std::uint32_t seed) {
    Engine().seed(seed);
}

float Random::value() {
    // The distribution excludes its upper bound; the next float above 1 lets 1 come up.
    return std::uniform_real_distribution<float>(0.0f, std::nextafter(1.0f, 2.0f))(Engine());
}

float Random::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    return min + (max - min) * value();
}

int Random::Range(int min, int max) {
    // An empty or reversed range gives min without advancing the generator.
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(Engine());
}

}  // namespace hh
