#include "game/ads/AdsManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UIText.h"
#include "kits/adsdk/CobaltBannerView.h"
#include "kits/adsdk/CobaltInterstitial.h"
#include "kits/adsdk/CobaltRewardBasedVideo.h"
#include "kits/adsdk/GraniteAgent.h"
#include "kits/adsdk/JuniperAds.h"
#include "kits/adsdk/SaffronSdk.h"

namespace hh {

namespace {

// After a network had nothing ready, further failures within this much game time do not fail over.
constexpr float kFailOverWindowSeconds = 0.5f;

bool AdsSuppressed() {
    return Prefs::GetInt("ShowAds", 0) != 0;
}

std::string AdSceneName(int sceneIndex) {
    std::string_view name = EnumName(static_cast<AdScene>(sceneIndex));
    return name.empty() ? "ad scene " + std::to_string(sceneIndex) : std::string(name);
}

}  // namespace

void AdsManager::Describe(TypeInfo<AdsManager>& t) {
    t.Field("adPlaceholdersList", &AdsManager::adPlaceholdersList)
        .Field("CobaltAppId", &AdsManager::CobaltAppId)
        .Field("CobaltInterstitialId", &AdsManager::CobaltInterstitialId)
        .Field("CobaltBannerId", &AdsManager::CobaltBannerId)
        .Field("CobaltBigBannerId", &AdsManager::CobaltBigBannerId)
        .Field("CobaltRewardedVideoId", &AdsManager::CobaltRewardedVideoId)
        .Field("JuniperAdsId", &AdsManager::JuniperAdsId)
        .Field("GraniteappKey", &AdsManager::GraniteappKey)
        .Field("Saffron_SDK_KEY", &AdsManager::Saffron_SDK_KEY)
        .ReadOnly("adfail", &AdsManager::failOverUnderWay)
        .ReadOnly("initialized", &AdsManager::initialized)
        .Op("ShowInterstitial", static_cast<void (AdsManager::*)(int)>(&AdsManager::ShowInterstitial))
        .Op("ShowRewardedVideo", &AdsManager::ShowRewardedVideo)
        .Op("ShowBanner", &AdsManager::ShowBanner)
        .Op("HideBanner", &AdsManager::HideBanner)
        .Op("ShowBigBanner", &AdsManager::ShowBigBanner)
        .Op("HideBigBanner", &AdsManager::HideBigBanner)
        .Op("RewardedAdCompletedCallback", &AdsManager::RewardedAdCompletedCallback)
        .Op("ShowCobaltInterstitial", &AdsManager::ShowCobaltInterstitial)
        .Op("ShowGraniteInterstitial", &AdsManager::ShowGraniteInterstitial)
        .Op("ShowJuniperAd", &AdsManager::ShowJuniperAd)
        .Op("ShowSaffronAd", &AdsManager::ShowSaffronAd)
        .Op("Initialize", &AdsManager::Initialize)
        .Op("onSaffronEventReceived", &AdsManager::onSaffronEventReceived)
        .Op("LoadInterstitialButtonClicked", &AdsManager::LoadInterstitialButtonClicked)
        .Op("ShowInterstitialButtonClicked", &AdsManager::ShowInterstitialButtonClicked)
        .Static("Instance", &AdsManager::Instance)
        .Static("userConsent", &AdsManager::userConsent)
        .Static("uniqueUserId", &AdsManager::uniqueUserId)
        .OnReset(&AdsManager::ResetStatics);
}

void AdsManager::ResetStatics() {
    Instance = nullptr;
    userConsent = false;
    uniqueUserId = "demoUserJuniper";
    interstitial.reset();
    cobaltBanner.reset();
    cobaltBigBanner.reset();
}

void AdsManager::Awake() {
    if (Instance && Instance != this) {
        Destroy(&gameObject());
        return;
    }
    Instance = this;
    KeepAcrossLoads(gameObject());
    TakeIdsFromSettings();
}

void AdsManager::OnDestroy() {
    // Only the runtime's end takes the one instance away; never leave the static dangling.
    if (Instance == this) Instance = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Requests

AdPlaceholder* AdsManager::Placement(int sceneIndex, const char* what) {
    const std::string asked = std::string("AdsManager: ") + what + " requested for ";
    if (sceneIndex < 0 || sceneIndex >= static_cast<int>(adPlaceholdersList.size())) {
        if (EnumName(static_cast<AdScene>(sceneIndex)).empty())
            Log(asked + "unknown ad scene " + std::to_string(sceneIndex) + "; ignored");
        else
            Log(asked + AdSceneName(sceneIndex) + ", which has no placement record; ignored");
        return nullptr;
    }
    if (!initialized_) {
        Log(asked + AdSceneName(sceneIndex) + " before the networks were started; ignored");
        return nullptr;
    }
    return &adPlaceholdersList[sceneIndex];
}

int AdsManager::CheckedIndex(int& index, std::size_t length, int sceneIndex, const char* rotation) {
    if (index < 0 || index >= static_cast<int>(length)) {
        Log("AdsManager: the " + std::string(rotation) + " call index " + std::to_string(index) + " of " +
            AdSceneName(sceneIndex) + " lies outside its rotation of " + std::to_string(length) +
            " entries; it starts again at 0");
        index = 0;
    }
    return index;
}

void AdsManager::ShowInterstitial(int sceneIndex) {
    AdPlaceholder* record = Placement(sceneIndex, "interstitial");
    if (!record || AdsSuppressed() || record->interstitialAds.empty()) return;
    CallInterstitialAd(sceneIndex, false);
    // The rotation advances once per request, whether or not anything showed.
    AdPlaceholder& placement = adPlaceholdersList[sceneIndex];
    if (++placement.interstitialAdCallIndex >= static_cast<int>(placement.interstitialAds.size()))
        placement.interstitialAdCallIndex = 0;
}

void AdsManager::CallInterstitialAd(int sceneIndex, bool isFailCall) {
    AdPlaceholder& placement = adPlaceholdersList[sceneIndex];
    InterstitialAdNetwork network = placement.interstitialFailAd;
    if (!isFailCall) {
        if (placement.interstitialAds.empty()) return;
        network = placement.interstitialAds[CheckedIndex(
            placement.interstitialAdCallIndex, placement.interstitialAds.size(), sceneIndex, "interstitial")];
    }
    InterstitialCallByEnumIndex(network, sceneIndex);
}

void AdsManager::InterstitialCallByEnumIndex(InterstitialAdNetwork adIndex, int sceneIndex) {
    switch (adIndex) {
        case InterstitialAdNetwork::Cobalt:
            ShowCobaltInterstitial(sceneIndex);
            break;
        case InterstitialAdNetwork::Granite:
            ShowGraniteInterstitial(sceneIndex);
            break;
        case InterstitialAdNetwork::Juniper:
            ShowJuniperAd(sceneIndex);
            break;
        case InterstitialAdNetwork::Saffron:
            ShowSaffronAd(sceneIndex);
            break;
        default:
            break;
    }
}

bool AdsManager::ShowRewardedVideo(int sceneIndex) {
    AdPlaceholder* record = Placement(sceneIndex, "rewarded video");
    if (!record || record->rewardedAds.empty()) return false;
    const bool shown = CallRewardedAd(sceneIndex, false);
    AdPlaceholder& placement = adPlaceholdersList[sceneIndex];
    if (++placement.rewardedAdCallIndex >= static_cast<int>(placement.rewardedAds.size()))
        placement.rewardedAdCallIndex = 0;
    return shown;
}

bool AdsManager::CallRewardedAd(int sceneIndex, bool isFailCall) {
    AdPlaceholder& placement = adPlaceholdersList[sceneIndex];
    RewardedAdNetwork network = placement.rewardedFailAd;
    if (!isFailCall) {
        if (placement.rewardedAds.empty()) return false;
        network = placement.rewardedAds[CheckedIndex(placement.rewardedAdCallIndex,
                                                     placement.rewardedAds.size(), sceneIndex, "rewarded")];
    }
    return RewardedCallByEnumIndex(network, sceneIndex);
}

bool AdsManager::RewardedCallByEnumIndex(RewardedAdNetwork adIndex, int sceneIndex) {
    switch (adIndex) {
        case RewardedAdNetwork::Cobalt:
            return ShowRewardedCobalt(sceneIndex);
        case RewardedAdNetwork::Juniper:
            return ShowAdRewardedJuniper(sceneIndex);
        case RewardedAdNetwork::Granite:
            return ShowRewardedAdGranite(sceneIndex);
        default:
            return false;
    }
}

// ---------------------------------------------------------------------------------------------
// The per-network steps: show what is ready; otherwise, unless a fail-over is under way, reload
// and (for all but Saffron) ask the fail-over network once.

bool AdsManager::StartFailOver() {
    if (adfail) return false;
    adfail = true;
    StartRoutine(waitToCallFail());
    return true;
}

Routine AdsManager::waitToCallFail() {
    co_await Seconds{kFailOverWindowSeconds};
    adfail = false;
}

void AdsManager::ShowCobaltInterstitial(int sceneIndex) {
    if (AdsSuppressed()) return;
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
        adfail = false;
        return;
    }
    if (!StartFailOver()) return;
    RequestInterstitial();
    CallInterstitialAd(sceneIndex, true);
}

void AdsManager::ShowGraniteInterstitial(int sceneIndex) {
    if (AdsSuppressed()) return;
    Log("showgranite interstitial ");
    GraniteAgent& granite = GraniteAgent::Agent();
    if (granite.isInterstitialReady()) {
        granite.showInterstitial();
        adfail = false;
        Log("Granite ka ads aagya h ");
        GraniteInit();
        StartRoutine(LoadGranite(3));
        return;
    }
    if (!StartFailOver()) return;
    GraniteInit();
    StartRoutine(LoadGranite(3));
    CallInterstitialAd(sceneIndex, true);
}

void AdsManager::ShowJuniperAd(int sceneIndex) {
    if (AdsSuppressed()) return;
    JuniperAds& juniper = JuniperAds::Current();
    if (juniper.IsReady()) {
        juniper.Show();
        adfail = false;
        return;
    }
    if (!StartFailOver()) return;
    InitializeJuniperAd();
    CallInterstitialAd(sceneIndex, true);
}

void AdsManager::ShowSaffronAd(int) {
    if (AdsSuppressed()) return;
    Log("ShowInter_Saffron_Bhair");
    SaffronSdk& saffron = SaffronSdk::Current();
    if (saffron.isInterstitialAvailable()) {
        Log("ShowInter_Saffron");
        saffron.showInterstitial();
        adfail = false;
        saffron.preloadInterstitial();
        return;
    }
    if (!StartFailOver()) return;
    saffron.preloadInterstitial();
    Log("Fail_Saffron");
}

bool AdsManager::ShowRewardedCobalt(int sceneIndex) {
    if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) {
        rewardBasedVideo->Show();
        adfail = false;
        return true;
    }
    if (!StartFailOver()) return false;
    RequestRewardBasedVideo();
    return CallRewardedAd(sceneIndex, true);
}

bool AdsManager::ShowAdRewardedJuniper(int sceneIndex) {
    Log("rewardedvideo");
    Ref<AdsManager> self(this);
    JuniperShowOptions options{[self](JuniperShowResult result) {
        if (AdsManager* m = self.Get()) m->AdCallbackhanler(result);
    }};
    JuniperAds& juniper = JuniperAds::Current();
    if (juniper.IsReady(JuniperAds::kRewardedPlacement)) {
        juniper.Show(JuniperAds::kRewardedPlacement, std::move(options));
        adfail = false;
        return true;
    }
    if (!StartFailOver()) return false;
    InitializeJuniperAd();
    return CallRewardedAd(sceneIndex, true);
}

bool AdsManager::ShowRewardedAdGranite(int sceneIndex) {
    GraniteAgent& granite = GraniteAgent::Agent();
    if (granite.isRewardedVideoAvailable()) {
        granite.showRewardedVideo();
        adfail = false;
        return true;
    }
    if (!StartFailOver()) return false;
    return CallRewardedAd(sceneIndex, true);
}

void AdsManager::RewardedAdCompletedCallback() {
    Log("Reward Given");
    if (SceneObject* debug = Runtime::Current().FindByName("DebugText"))
        if (auto* text = debug->GetComponent<UIText>()) text->text = "Reward Given";
}

// ---------------------------------------------------------------------------------------------
// Banners

void AdsManager::ShowBanner(int sceneIndex) {
    AdPlaceholder* record = Placement(sceneIndex, "banner");
    if (!record || AdsSuppressed()) return;
    BannerCallByEnumIndex(record->bannerAd);
}

void AdsManager::ShowBigBanner(int sceneIndex) {
    AdPlaceholder* record = Placement(sceneIndex, "large banner");
    if (!record || AdsSuppressed()) return;
    BigBannerCallByEnumIndex(record->bigBannerAd);
}

void AdsManager::BannerCallByEnumIndex(BannerAdNetwork adIndex) {
    if (adIndex == BannerAdNetwork::Cobalt) ShowCobaltBanner();
}

void AdsManager::BigBannerCallByEnumIndex(BigBannerAdNetwork adIndex) {
    if (adIndex == BigBannerAdNetwork::Cobalt) ShowCobaltBigBanner();
}

void AdsManager::HideBanner() {
    HideCobaltBanner();
}

void AdsManager::HideBigBanner() {
    HideCobaltBigBanner();
}

void AdsManager::ShowCobaltBanner() {
    if (AdsSuppressed() || !cobaltBanner) return;
    cobaltBanner->LoadAd(createAdRequest());
    cobaltBanner->Show();
}

void AdsManager::HideCobaltBanner() {
    if (cobaltBanner) cobaltBanner->Hide();
}

void AdsManager::ShowCobaltBigBanner() {
    if (AdsSuppressed() || !cobaltBigBanner) return;
    cobaltBigBanner->LoadAd(createAdRequest());
    cobaltBigBanner->Show();
}

void AdsManager::HideCobaltBigBanner() {
    if (cobaltBigBanner) cobaltBigBanner->Hide();
}

}  // namespace hh
