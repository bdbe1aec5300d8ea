#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace hh::app {

struct SoakOptions {
    std::string contentDir;
    std::uint32_t seed = 1;
    long long frames = 1000;  // per scene of the build list
};

// `hushhouse soak`: every scene of the build list in turn, each for `frames` frames of 1/60 s on
// the simulated clock, with random input drawn from `seed` before every frame: keys and pointer
// buttons going down and up, axes, pointer positions and movement, scrolling, touch lists, clicks
// on the buttons that are active, and drive-style writes of random values into the number, bool
// and vector fields of random components. Scene loads the game makes meanwhile are followed: the
// frames count for whichever scene is active. The preferences live in memory. It prints a line
// per scene ("soak: SCENE: N frames") and ends with "soak: seed S, N frames, M field writes, no
// crash"; status 1 when the content has no build list.
int RunSoak(const SoakOptions& options, std::ostream& out, std::ostream& err);

}  // namespace hh::app
