/*
 * Keeps a rewarded video in supply and shows it and the interstitial on the test screen. init
 * starts a cycle: a load that fills waits for a show, one that does not is retried later, and a
 * closed or failed video loads the next. The interstitial has no such cycle and needs a
 * loadInterstitial call, after init, for each show.
 */
#include "kits/adsdk/GraniteAgent.h"

#include <algorithm>

namespace hh {

namespace {
// A rewarded load that did not fill tries again after this much real time at the least, so that a
// network set never to fill does not spin.
constexpr float kRetryMinSeconds = 1;
}  // namespace

void GraniteAgent::init(const std::string& appKey) {
    appKey_ = appKey;
    ++initCount_;
    // A repeated init leaves a ready or loading video alone, as a new load would drop the running
    // one's result.
    if (!rewarded_.ready() && !rewarded_.loading()) LoadRewarded();
}

void GraniteAgent::LoadRewarded() {
    rewarded_.Load([this](bool filled, const std::string&) {
        onRewardedVideoAvailabilityChangedEvent.Raise(filled);
        if (filled) return;
        // The longer of 1 s and the network's load time: loadSeconds 0 gives 1, loadSeconds 5
        // gives 5. The new load then takes its own time on top.
        const float retry =
            std::max(kRetryMinSeconds, AdSdkHost::Current().behaviour(AdNetworkId::Granite).loadSeconds);
        AdSdkHost::Current().After(retry, [this] {
            // By now an init may have started another load, which must not be started over.
            if (!rewarded_.ready() && !rewarded_.loading()) LoadRewarded();
        });
    });
}

void GraniteAgent::loadInterstitial() {
    ++interstitialLoadCount_;
    if (initCount_ == 0) return;  // an agent not yet initialised loads nothing
    interstitial_.Load();
}

void GraniteAgent::showInterstitial() {
    if (!interstitial_.ready()) return;
    AdSdkHost& host = AdSdkHost::Current();
    if (host.screen().Show({AdNetworkId::Granite, "Interstitial", "DefaultInterstitial",
                            host.behaviour(AdNetworkId::Granite).closeSeconds, nullptr}))
        interstitial_.Consume();
}

void GraniteAgent::showRewardedVideo() {
    AdSdkHost& host = AdSdkHost::Current();
    const AdNetworkBehaviour& behaviour = host.behaviour(AdNetworkId::Granite);
    if (!rewarded_.ready()) {
        onRewardedVideoAdShowFailedEvent.Raise(GraniteError{509, "No ads to show"});
        return;
    }
    if (behaviour.outcome == RewardedOutcome::Failed) {
        rewarded_.Consume();
        onRewardedVideoAvailabilityChangedEvent.Raise(false);
        onRewardedVideoAdShowFailedEvent.Raise(GraniteError{520, "Show failed"});
        LoadRewarded();
        return;
    }
    // Ended is raised whatever the outcome, the reward only if it is Finished at closing. The next
    // load starts after the closed handlers have run.
    auto closed = [this] {
        onRewardedVideoAdEndedEvent.Raise();
        if (AdSdkHost::Current().behaviour(AdNetworkId::Granite).outcome == RewardedOutcome::Finished)
            onRewardedVideoAdRewardedEvent.Raise(GranitePlacement{"DefaultRewardedVideo", "Virtual Item", 1});
        onRewardedVideoAdClosedEvent.Raise();
        LoadRewarded();
    };
    if (!host.screen().Show(
            {AdNetworkId::Granite, "Rewarded video", "DefaultRewardedVideo", behaviour.closeSeconds, closed}))
        return;
    rewarded_.Consume();
    onRewardedVideoAvailabilityChangedEvent.Raise(false);
    onRewardedVideoAdOpenedEvent.Raise();
    onRewardedVideoAdStartedEvent.Raise();
}

}  // namespace hh
