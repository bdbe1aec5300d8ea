#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hh::app {

// How a walk to a point on the floor is steered, a step of a tenth of a second at a time: turn the
// player toward the point and push the stick forward; done within `within` metres; given up once
// a second has gone by in which he came no 2 cm nearer (a wall, a shut door). The headless demo
// walks this way, and the scenario tests do through the drive protocol, so that a demo script and
// a test of the same route walk alike.
class WalkSteering {
public:
    static constexpr double kStepSeconds = 0.1;
    static constexpr double kArrivedMetres = 0.4;

    enum class Next { Steer, Arrived, Stuck };

    WalkSteering(double targetX, double targetZ, double within = kArrivedMetres)
        : targetX_(targetX), targetZ_(targetZ), within_(within) {}

    // Given where the player stands (x, z) at the start of a step, what to do: on Steer, turn him
    // to `yawDegrees()` and push forward for `kStepSeconds`.
    Next Look(double x, double z) {
        const double dx = targetX_ - x, dz = targetZ_ - z;
        distance_ = std::hypot(dx, dz);
        if (distance_ <= within_) return Next::Arrived;
        stuckFor_ = distance_ > nearest_ - kHeadwayMetres ? stuckFor_ + kStepSeconds : 0;
        if (stuckFor_ >= kStuckSeconds) return Next::Stuck;
        nearest_ = std::min(nearest_, distance_);
        yawDegrees_ = std::atan2(dx, dz) * 180 / std::numbers::pi;
        return Next::Steer;
    }
    [[nodiscard]] double yawDegrees() const { return yawDegrees_; }
    // Metres to the point at the last look.
    [[nodiscard]] double distance() const { return distance_; }

private:
    static constexpr double kHeadwayMetres = 0.02;
    static constexpr double kStuckSeconds = 1;

    double targetX_, targetZ_, within_;
    double nearest_ = 1e9;
    double stuckFor_ = 0;
    double distance_ = 0;
    double yawDegrees_ = 0;
};

}  // namespace hh::app
