#pragma once

#include <string>

#include "kits/adsdk/AdLoad.h"
#include "kits/adsdk/CobaltAds.h"

namespace hh {

// A Cobalt interstitial for one ad unit: loaded with a request, shown once, then used up (a new
// one is made for the next advertisement). Showing covers the screen with the test advertisement.
class CobaltInterstitial {
public:
    explicit CobaltInterstitial(std::string adUnitId);

    void LoadAd(const CobaltAdRequest& request);
    [[nodiscard]] bool IsLoaded() const { return load_.ready(); }
    // Nothing happens unless it is loaded.
    void Show();

    [[nodiscard]] const std::string& adUnitId() const { return adUnitId_; }
    // The request of the last load, for tests and diagnostics.
    [[nodiscard]] const CobaltAdRequest& lastRequest() const { return lastRequest_; }

private:
    std::string adUnitId_;
    AdLoad load_{AdNetworkId::Cobalt};
    CobaltAdRequest lastRequest_;
};

}  // namespace hh
