/*
 * Runs delayed advertising work at the end of a frame. After files an action with its due time and
 * a running number; Deliver, registered by the constructor, takes out those that are due and runs
 * them.
 */
#include "kits/adsdk/AdSdkHost.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace hh {

namespace {

double Now() {
    return Time::realtimeSinceStartup;
}

}  // namespace

AdSdkHost::AdSdkHost(Runtime& runtime) : runtime_(runtime), random_(1), screen_(runtime, *this) {
    if (SceneManager* scenes = runtime.Find<SceneManager>()) {
        // Only a non-negative whole number is taken as the seed; otherwise the generator keeps the
        // 1 given above.
        if (const Json* seed = scenes->build().Setting("ads/testMode/seed");
            seed && seed->is_number_unsigned())
            random_.seed(seed->get<std::uint32_t>());
        for (auto& [network, name] : EnumEntries(AdNetworkId{})) {
            const Json* given = scenes->build().Setting("ads/testMode/" + std::string(name));
            if (!given) continue;
            std::string error;
            if (!behaviour(network).Apply(*given, error))
                Log("Ads test mode: the setting ads/testMode/" + std::string(name) + " is ignored: " + error);
        }
    }
    runtime.AddSystem(FramePhase::EndOfFrame, [this] { Deliver(); });
}

AdSdkHost& AdSdkHost::Current() {
    return Runtime::Current().Get<AdSdkHost>();
}

bool AdSdkHost::RollFill(AdNetworkId network) {
    float fill = behaviour(network).fill;
    // A chance of 0 or 1 is settled without a draw, so such loads do not advance the random
    // sequence.
    if (fill >= 1) return true;
    if (fill <= 0) return false;
    return std::uniform_real_distribution<float>(0, 1)(random_) < fill;
}

void AdSdkHost::After(double realSeconds, std::function<void()> action) {
    pending_.push_back({Now() + std::max(0.0, realSeconds), nextOrder_++, std::move(action)});
}

void AdSdkHost::Deliver() {
    screen_.Tick(Now());
    // Read after Tick, so that a close action Tick has just posted is already due and runs in this
    // same pass.
    const double now = Now();
    const std::uint64_t askedBefore = nextOrder_;
    std::vector<Pending> due;
    auto split = std::stable_partition(pending_.begin(), pending_.end(), [&](const Pending& p) {
        return !(p.due <= now && p.order < askedBefore);
    });
    // Due actions leave the queue before they run, since an action may call After and grow
    // pending_.
    std::move(split, pending_.end(), std::back_inserter(due));
    pending_.erase(split, pending_.end());
    // The order of asking decides, not the due time: of two due actions, one asked first for 3 s
    // runs before one asked second for 2 s.
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.order < b.order; });
    for (Pending& p : due) {
        try {
            p.action();
        } catch (const std::exception& e) {
            Log(std::string("Ads: an SDK event handler failed: ") + e.what());
        }
    }
}

}  // namespace hh
