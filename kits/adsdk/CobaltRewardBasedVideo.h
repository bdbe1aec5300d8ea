#pragma once

#include <string>

#include "kits/adsdk/AdLoad.h"
#include "kits/adsdk/CobaltAds.h"
#include "kits/adsdk/SdkEvent.h"

namespace hh {

// What a finished Cobalt rewarded video gives.
struct CobaltReward {
    std::string type;
    double amount = 0;
};

// Cobalt's single rewarded-video object of a running game (`Instance`). Loaded with a request and
// an ad unit; shown once it is loaded. Its events, in the order a shown video raises them: opening,
// started, then on closing rewarded (only when it played to the end) and closed. A load raises
// loaded or failed to load (with the SDK's message). A video set to fail opens nothing and only
// raises closed.
class CobaltRewardBasedVideo : public Subsystem {
public:
    explicit CobaltRewardBasedVideo(Runtime&) {}
    static CobaltRewardBasedVideo& Instance() { return Runtime::Current().Get<CobaltRewardBasedVideo>(); }

    void LoadAd(const CobaltAdRequest& request, const std::string& adUnitId);
    [[nodiscard]] bool IsLoaded() const { return load_.ready(); }
    void Show();

    SdkEvent<> OnAdLoaded;
    SdkEvent<std::string> OnAdFailedToLoad;
    SdkEvent<> OnAdOpening;
    SdkEvent<> OnAdStarted;
    SdkEvent<CobaltReward> OnAdRewarded;
    SdkEvent<> OnAdClosed;
    SdkEvent<> OnAdLeavingApplication;

    [[nodiscard]] const CobaltAdRequest& lastRequest() const { return lastRequest_; }
    [[nodiscard]] int loadCount() const { return loadCount_; }

    // What a finished video rewards in test mode.
    static constexpr const char* kRewardType = "coins";
    static constexpr double kRewardAmount = 10;

private:
    AdLoad load_{AdNetworkId::Cobalt};
    CobaltAdRequest lastRequest_;
    std::string adUnitId_;
    int loadCount_ = 0;
};

}  // namespace hh
