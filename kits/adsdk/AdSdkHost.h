#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "engine/core/Runtime.h"
#include "kits/adsdk/AdNetworkBehaviour.h"
#include "kits/adsdk/AdTestScreen.h"

namespace hh {

// What the four stand-in advertising SDKs share inside one running game: each network's test-mode
// behaviour, one seeded generator for the fills (so a run repeats exactly), the clock of real time
// on which loads take their time, and the queue through which every SDK event reaches the game:
// on the main thread, between frames (after the frame's destroys), never inside a call into an
// SDK. It also owns the test advertisement screen.
//
// The build's settings "ads/testMode" give the start values: {"seed": 7, "Cobalt": {"fill": 1,
// "loadSeconds": 1, "outcome": "Finished", "closeSeconds": 0}, ...}.
class AdSdkHost : public Subsystem {
public:
    explicit AdSdkHost(Runtime& runtime);

    // The current runtime's host, made on first use.
    static AdSdkHost& Current();

    AdNetworkBehaviour& behaviour(AdNetworkId network) { return behaviours_[static_cast<int>(network)]; }
    // Whether a load of `network` that ends now fills, by its fill chance.
    bool RollFill(AdNetworkId network);

    // Runs `action` between frames once `realSeconds` of real time have passed (at the earliest
    // between this frame and the next).
    void After(double realSeconds, std::function<void()> action);
    // Runs `event` between this frame and the next.
    void Post(std::function<void()> event) { After(0, std::move(event)); }

    AdTestScreen& screen() { return screen_; }

    // The between-frames work: the screen's key and timer, then every action that is due, in the
    // order they were asked for. Actions asked for meanwhile wait for the next frame.
    void Deliver();

private:
    struct Pending {
        double due;
        std::uint64_t order;
        std::function<void()> action;
    };

    Runtime& runtime_;
    AdNetworkBehaviour behaviours_[kAdNetworkCount];
    std::mt19937 random_;
    std::vector<Pending> pending_;
    std::uint64_t nextOrder_ = 0;
    AdTestScreen screen_;
};

}  // namespace hh
