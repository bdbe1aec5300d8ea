#pragma once

#include <string>

#include "kits/adsdk/AdLoad.h"
#include "kits/adsdk/SdkEvent.h"

namespace hh {

struct GranitePlacement {
    std::string name;
    std::string rewardName;
    int rewardAmount = 0;
};
struct GraniteError {
    int code = 0;
    std::string description;
};

// The Granite mediation SDK's agent, one per running game (`Agent`). Interstitials load when
// asked (`loadInterstitial`) and are used up by a show; a rewarded video starts loading by itself
// once the agent is initialised and again after each show (and retries after a load that did not
// fill), reporting each change through the availability event. A shown rewarded video raises
// opened and started, then on closing ended, rewarded (only when it played to the end) and
// closed; one that cannot be shown raises show failed. Interstitial events are not modelled: the
// game subscribes none.
class GraniteAgent : public Subsystem {
public:
    explicit GraniteAgent(Runtime&) {}
    static GraniteAgent& Agent() { return Runtime::Current().Get<GraniteAgent>(); }

    void setConsent(bool consent) { consent_ = consent; }
    void setUserId(const std::string& userId) { userId_ = userId; }
    void init(const std::string& appKey);
    void loadInterstitial();
    [[nodiscard]] bool isInterstitialReady() const { return interstitial_.ready(); }
    void showInterstitial();
    [[nodiscard]] bool isRewardedVideoAvailable() const { return rewarded_.ready(); }
    void showRewardedVideo();

    SdkEvent<> onRewardedVideoAdOpenedEvent;
    SdkEvent<> onRewardedVideoAdClosedEvent;
    SdkEvent<bool> onRewardedVideoAvailabilityChangedEvent;
    SdkEvent<> onRewardedVideoAdStartedEvent;
    SdkEvent<> onRewardedVideoAdEndedEvent;
    SdkEvent<GranitePlacement> onRewardedVideoAdRewardedEvent;
    SdkEvent<GraniteError> onRewardedVideoAdShowFailedEvent;

    [[nodiscard]] bool consent() const { return consent_; }
    [[nodiscard]] const std::string& userId() const { return userId_; }
    [[nodiscard]] int initCount() const { return initCount_; }
    [[nodiscard]] int interstitialLoadCount() const { return interstitialLoadCount_; }

private:
    void LoadRewarded();

    bool consent_ = false;
    std::string userId_;
    std::string appKey_;
    int initCount_ = 0;
    int interstitialLoadCount_ = 0;
    AdLoad interstitial_{AdNetworkId::Granite};
    AdLoad rewarded_{AdNetworkId::Granite};
};

}  // namespace hh
