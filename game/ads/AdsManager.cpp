/*
 * Keeps a single manager reachable through the static Instance: Awake claims it or destroys a
 * duplicate's object, OnDestroy releases it and the reset clears it. Requests by number are range
 * checked, then cast and passed to the enum overload, which logs the scene's name.
 */
#include "game/ads/AdsManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace hh {

void AdsManager::Describe(TypeInfo<AdsManager>& t) {
    // The cast picks the int overload; the bare name would be ambiguous.
    t.Op("ShowInterstitial", static_cast<void (AdsManager::*)(int)>(&AdsManager::ShowInterstitial))
        .Static("Instance", &AdsManager::Instance)
        .OnReset(&AdsManager::ResetStatics);
}

void AdsManager::ResetStatics() {
    Instance = nullptr;
}

void AdsManager::Awake() {
    if (Instance && Instance != this) {
        // A duplicate must return before it overwrites Instance or is kept across loads.
        Destroy(&gameObject());
        return;
    }
    Instance = this;
    KeepAcrossLoads(gameObject());
}

void AdsManager::OnDestroy() {
    // Only the runtime's end takes the one instance away; never leave the static dangling.
    if (Instance == this) Instance = nullptr;
}

void AdsManager::ShowInterstitial(int adScene) {
    if (adScene < static_cast<int>(AdScene::Mainmenu) ||
        adScene > static_cast<int>(AdScene::SelectionScene)) {
        Log("AdsManager: interstitial requested for unknown ad scene " + std::to_string(adScene) +
            "; ignored");
        return;
    }
    ShowInterstitial(static_cast<AdScene>(adScene));
}

void AdsManager::ShowInterstitial(AdScene adScene) {
    Log("AdsManager: interstitial requested for " + std::string(EnumName(adScene)));
}

void AdsManager::HideBanner() {}

}  // namespace hh
