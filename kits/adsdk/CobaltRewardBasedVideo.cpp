/*
 * Runs the rewarded video from load to reward, turning the load's result and the screen's closing
 * into events. The video is consumed when the screen accepts it, or when the outcome is Failed,
 * which skips the screen.
 */
#include "kits/adsdk/CobaltRewardBasedVideo.h"

namespace hh {

void CobaltRewardBasedVideo::LoadAd(const CobaltAdRequest& request, const std::string& adUnitId) {
    lastRequest_ = request;
    adUnitId_ = adUnitId;
    ++loadCount_;
    load_.Load([this](bool filled, const std::string& message) {
        if (filled)
            OnAdLoaded.Raise();
        else
            OnAdFailedToLoad.Raise(message);
    });
}

void CobaltRewardBasedVideo::Show() {
    if (!load_.ready()) return;
    AdSdkHost& host = AdSdkHost::Current();
    const AdNetworkBehaviour& behaviour = host.behaviour(AdNetworkId::Cobalt);
    if (behaviour.outcome == RewardedOutcome::Failed) {
        load_.Consume();
        OnAdClosed.Raise();
        return;
    }
    auto closed = [this] {
        // The outcome is read again at closing, so a change made while the video is up decides
        // whether it rewards.
        if (AdSdkHost::Current().behaviour(AdNetworkId::Cobalt).outcome == RewardedOutcome::Finished)
            OnAdRewarded.Raise(CobaltReward{kRewardType, kRewardAmount});
        OnAdClosed.Raise();
    };
    if (!host.screen().Show(
            {AdNetworkId::Cobalt, "Rewarded video", adUnitId_, behaviour.closeSeconds, closed}))
        return;
    load_.Consume();
    OnAdOpening.Raise();
    OnAdStarted.Raise();
}

}  // namespace hh
