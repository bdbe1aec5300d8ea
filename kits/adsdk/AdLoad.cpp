/*
 * Simulates loading an ad: Load schedules a callback on the host after the network's delay, which
 * settles the shared state and reports the result.
 */
#include "kits/adsdk/AdLoad.h"

#include "kits/adsdk/AdSdkHost.h"

namespace hh {

AdLoad::AdLoad(AdNetworkId network) : state_(std::make_shared<State>()) {
    state_->network = network;
}

void AdLoad::Load(Done done) {
    AdSdkHost& host = AdSdkHost::Current();
    state_->ready = false;
    state_->loading = true;
    const int generation = ++state_->generation;
    std::weak_ptr<State> weak = state_;
    host.After(host.behaviour(state_->network).loadSeconds, [weak, generation, done = std::move(done)] {
        auto state = weak.lock();
        // A newer Load raises the generation, so the older callback ends here without calling its
        // `done`; a destroyed state ends it too.
        if (!state || state->generation != generation) return;
        state->loading = false;
        AdSdkHost* now = Runtime::TryCurrent() ? &AdSdkHost::Current() : nullptr;
        state->ready = now && now->RollFill(state->network);
        if (done) done(state->ready, state->ready ? "" : "No fill");
    });
}

}  // namespace hh
