/*
 * Shows a loaded interstitial through the shared test screen. The load is used up only once the
 * screen has accepted it, so one refused because another is up stays ready for a later Show.
 */
#include "kits/adsdk/CobaltInterstitial.h"

#include "kits/adsdk/AdSdkHost.h"

namespace hh {

CobaltInterstitial::CobaltInterstitial(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

void CobaltInterstitial::LoadAd(const CobaltAdRequest& request) {
    lastRequest_ = request;
    load_.Load();
}

void CobaltInterstitial::Show() {
    if (!load_.ready()) return;
    AdSdkHost& host = AdSdkHost::Current();
    if (!host.screen().Show({AdNetworkId::Cobalt, "Interstitial", adUnitId_,
                             host.behaviour(AdNetworkId::Cobalt).closeSeconds, nullptr}))
        return;
    load_.Consume();
}

}  // namespace hh
