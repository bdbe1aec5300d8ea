#pragma once

#include <cstdint>

namespace hh {

// The game's random numbers: one seeded generator per run, so a headless run repeats exactly.
class Random {
public:
    static void Seed(std::uint32_t seed);
    // A float in [min, max] (both ends possible).
    static float Range(float min, float max);
    // An int in [min, max) (max excluded), as game code expects of integer ranges.
    static int Range(int min, int max);
    static float value();  // in [0, 1]
};

}  // namespace hh
