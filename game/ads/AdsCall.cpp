/*
 * Forwards three named operations, each taking an ad scene number, to the live AdsManager.
 * Instance is tested on every call because the manager may not exist yet.
 */
#include "game/ads/AdsCall.h"

#include "game/ads/AdsManager.h"

namespace hh {

void AdsCall::Describe(TypeInfo<AdsCall>& t) {
    t.Op("Addscall", &AdsCall::Addscall)
        .Op("AddsBanner", &AdsCall::AddsBanner)
        .Op("BigBannerCall", &AdsCall::BigBannerCall);
}

void AdsCall::Addscall(int ad) {
    if (AdsManager::Instance) AdsManager::Instance->ShowInterstitial(ad);
}

void AdsCall::AddsBanner(int ad) {
    if (AdsManager::Instance) AdsManager::Instance->ShowBanner(ad);
}

void AdsCall::BigBannerCall(int ad) {
    if (AdsManager::Instance) AdsManager::Instance->ShowBigBanner(ad);
}

}  // namespace hh
