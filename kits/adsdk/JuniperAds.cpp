/*
 * Keeps ad placements loaded and reports how a shown ad ended. Initialize starts the first loads;
 * a load that does not fill schedules another after a delay, and closing an ad starts the next
 * load, so the entries in placements_ refill without the game asking. Show needs a ready
 * placement, and its result goes to the caller's callback.
 */
#include "kits/adsdk/JuniperAds.h"

#include <algorithm>

namespace hh {

namespace {
constexpr float kRetryMinSeconds = 1;
}

void JuniperAds::Initialize(const std::string& gameId, bool testMode) {
    gameId_ = gameId;
    testMode_ = testMode;
    ++initializeCount_;
    // A repeated call still updates the id, the mode and the count, but the loads start only the
    // first time.
    if (initialized_) return;
    initialized_ = true;
    LoadPlacement(kDefaultPlacement);
    LoadPlacement(kRewardedPlacement);
}

void JuniperAds::LoadPlacement(const std::string& placementId) {
    // try_emplace leaves an existing entry alone, so a reload reuses the same AdLoad.
    AdLoad& load = placements_.try_emplace(placementId, AdNetworkId::Juniper).first->second;
    load.Load([this, placementId](bool filled, const std::string&) {
        if (filled) return;
        // The wait is never under one second: a loadSeconds of 0 gives 1, and 5 gives 5.
        const float retry =
            std::max(kRetryMinSeconds, AdSdkHost::Current().behaviour(AdNetworkId::Juniper).loadSeconds);
        AdSdkHost::Current().After(retry, [this, placementId] {
            const AdLoad& again = placements_.at(placementId);
            // Checked again because the placement may have changed during the wait, and one that
            // is ready or loading needs no second load.
            if (!again.ready() && !again.loading()) LoadPlacement(placementId);
        });
    });
}

bool JuniperAds::IsReady(const std::string& placementId) const {
    auto it = placements_.find(placementId);
    return it != placements_.end() && it->second.ready();
}

void JuniperAds::Show(const std::string& placementId, JuniperShowOptions options) {
    AdSdkHost& host = AdSdkHost::Current();
    // Posts the result instead of calling back from inside Show; the task holds its own copy of
    // the callback because options ends with Show.
    auto report = [&host](const std::function<void(JuniperShowResult)>& callback, JuniperShowResult result) {
        if (callback) host.Post([callback, result] { callback(result); });
    };
    const AdNetworkBehaviour& behaviour = host.behaviour(AdNetworkId::Juniper);
    const bool rewarded = placementId == kRewardedPlacement;
    if (!IsReady(placementId)) {
        report(options.resultCallback, JuniperShowResult::Failed);
        return;
    }
    AdLoad& load = placements_.at(placementId);
    if (rewarded && behaviour.outcome == RewardedOutcome::Failed) {
        load.Consume();
        report(options.resultCallback, JuniperShowResult::Failed);
        // No ad opens on this path, so no closing will start the next load.
        LoadPlacement(placementId);
        return;
    }
    auto closed = [this, placementId, rewarded, callback = options.resultCallback] {
        if (callback) {
            // The outcome is read when the ad closes, not when it opens. A placement that is not
            // rewarded counts as Finished whatever the outcome.
            const bool finished = !rewarded || AdSdkHost::Current().behaviour(AdNetworkId::Juniper).outcome ==
                                                   RewardedOutcome::Finished;
            callback(finished ? JuniperShowResult::Finished : JuniperShowResult::Skipped);
        }
        LoadPlacement(placementId);
    };
    if (!host.screen().Show({AdNetworkId::Juniper, rewarded ? "Rewarded video" : "Interstitial", placementId,
                             behaviour.closeSeconds, closed}))
        return;
    // Consumed only once the screen has accepted the ad, so a refused one is not used up.
    load.Consume();
}

}  // namespace hh
