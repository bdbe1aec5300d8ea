// AdsManager's side of the four networks: starting them after the consent choice, the requests,
// the SDK events it subscribes and the delayed Granite load.

#include <charconv>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/ads/AdsManager.h"
#include "kits/adsdk/CobaltAds.h"
#include "kits/adsdk/CobaltBannerView.h"
#include "kits/adsdk/CobaltInterstitial.h"
#include "kits/adsdk/CobaltRewardBasedVideo.h"
#include "kits/adsdk/GraniteAgent.h"
#include "kits/adsdk/JuniperAds.h"
#include "kits/adsdk/SaffronSdk.h"

namespace hh {

namespace {

// The user id Granite is given; not a secret, the same for every player.
constexpr const char* kGraniteUserId = "demoUserJuniper";
// Seconds of real time from start-up, and from each Granite step, to the next Granite load.
constexpr int kGraniteFirstLoadSeconds = 5;

// The result is not only for the log: Initialize also hands this text to Saffron as the consent
// value, so its spelling is part of that call.
const char* BoolText(bool b) {
    return b ? "True" : "False";
}

// A number in its shortest general form: 10, 2.5.
std::string Shortest(double value) {
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so 32 suffice and the error code needs no test. to_chars writes no terminator, hence the
    // string built from the end pointer.
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// Empty fields are kept: "a||b" gives "a", "" and "b". Empty text gives one empty field, so the
// result always has a first element, which onSaffronEventReceived relies on.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        fields.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return fields;
        start = at + 1;
    }
}

}  // namespace

// Fills the network ids from the build settings. Pointers to the members are paired with their
// setting keys, so a new id needs only one more row. Without a SceneManager the ids stay as they
// are.
void AdsManager::TakeIdsFromSettings() {
    SceneManager* scenes = Runtime::Current().Find<SceneManager>();
    if (!scenes) return;
    const struct {
        std::string* field;
        const char* key;
    } ids[] = {
        {&CobaltAppId, "ads/Cobalt/appId"},
        {&CobaltInterstitialId, "ads/Cobalt/interstitialId"},
        {&CobaltBannerId, "ads/Cobalt/bannerId"},
        {&CobaltBigBannerId, "ads/Cobalt/bigBannerId"},
        {&CobaltRewardedVideoId, "ads/Cobalt/rewardedVideoId"},
        {&JuniperAdsId, "ads/Juniper/gameId"},
        {&GraniteappKey, "ads/Granite/appKey"},
        {&Saffron_SDK_KEY, "ads/Saffron/sdkKey"},
    };
    // Only an empty id is filled, so a value already set on the component wins over the settings
    // file.
    for (const auto& id : ids)
        if (id.field->empty()) *id.field = scenes->build().SettingString(id.key);
}

// ---------------------------------------------------------------------------------------------
// Start-up

void AdsManager::Initialize(bool usercon) {
    // Stored before any network starts, because createAdRequest and GraniteInit read the member,
    // not the argument.
    userConsent = usercon;
    Log(std::string("FromAds") + BoolText(usercon));
    initialized_ = true;
    InitializeJuniperAd();
    InitializeCobalt();
    // Consent is given to Saffron before SaffronInit starts its SDK and preloads an interstitial.
    SaffronSdk::Current().setUserConsent(BoolText(usercon));
    SaffronInit();
    GraniteInit();
    GraniteRewardedEventsRegister();
    // The wait runs as a routine, so Initialize returns at once and the first Granite load follows
    // five seconds later.
    StartRoutine(LoadGranite(kGraniteFirstLoadSeconds));
}

void AdsManager::InitializeJuniperAd() {
    JuniperAds& juniper = JuniperAds::Current();
    // The test keeps a repeated Initialize from starting Juniper a second time.
    if (!juniper.isInitialized()) juniper.Initialize(JuniperAdsId, false);
}

// The order matters in the second half: rewardBasedVideo must be set before RewardedEvents
// dereferences it, and the handlers are subscribed before the video is requested so that its
// loaded or failed event finds them.
void AdsManager::InitializeCobalt() {
    CobaltAds::Initialize(CobaltAppId);
    RequestInterstitial();
    RequestBanner();
    RequestBigBanner();
    rewardBasedVideo = &CobaltRewardBasedVideo::Instance();
    RewardedEvents();
    RequestRewardBasedVideo();
}

void AdsManager::SaffronInit() {
    SaffronSdk& saffron = SaffronSdk::Current();
    // The key is set before initializeSdk, and the preload comes after it.
    saffron.setSdkKey(Saffron_SDK_KEY);
    saffron.initializeSdk();
    saffron.preloadInterstitial();
    Log("SaffronInit");
}

void AdsManager::GraniteInit() {
    GraniteAgent& granite = GraniteAgent::Agent();
    // Consent and user id are set before init, so Granite has both when it starts.
    granite.setConsent(userConsent);
    granite.setUserId(kGraniteUserId);
    granite.init(GraniteappKey);
    Log("Granite initialize");
}

// Each handler reaches the manager through a handle, so that an event arriving after the manager
// went away (the runtime ending) does nothing.
void AdsManager::GraniteRewardedEventsRegister() {
    GraniteAgent& granite = GraniteAgent::Agent();
    Ref<AdsManager> self(this);
    granite.onRewardedVideoAdOpenedEvent.Subscribe([self] {
        if (AdsManager* m = self.Get()) m->RewardedVideoAdOpenedEvent();
    });
    granite.onRewardedVideoAdClosedEvent.Subscribe([self] {
        if (AdsManager* m = self.Get()) m->RewardedVideoAdClosedEvent();
    });
    granite.onRewardedVideoAvailabilityChangedEvent.Subscribe([self](bool available) {
        if (AdsManager* m = self.Get()) m->RewardedVideoAvailabilityChangedEvent(available);
    });
    granite.onRewardedVideoAdStartedEvent.Subscribe([self] {
        if (AdsManager* m = self.Get()) m->RewardedVideoAdStartedEvent();
    });
    granite.onRewardedVideoAdEndedEvent.Subscribe([self] {
        if (AdsManager* m = self.Get()) m->RewardedVideoAdEndedEvent();
    });
    granite.onRewardedVideoAdRewardedEvent.Subscribe([self](const GranitePlacement& placement) {
        if (AdsManager* m = self.Get()) m->RewardedVideoAdRewardedEvent(placement);
    });
    granite.onRewardedVideoAdShowFailedEvent.Subscribe([self](const GraniteError& error) {
        if (AdsManager* m = self.Get()) m->RewardedVideoAdShowFailedEvent(error);
    });
}

void AdsManager::RewardedEvents() {
    // Needs rewardBasedVideo to be set already; there is no null test here, and InitializeCobalt
    // assigns it just before the call.
    CobaltRewardBasedVideo& video = *rewardBasedVideo;
    Ref<AdsManager> self(this);
    video.OnAdLoaded.Subscribe([self] {
        if (AdsManager* m = self.Get()) m->HandleRewardBasedVideoLoaded();
    });
    video.OnAdFailedToLoad.Subscribe([self](const std::string& message) {
        if (AdsManager* m = self.Get()) m->HandleRewardBasedVideoFailedToLoad(message);
    });
    video.OnAdOpening.Subscribe([self] {
        if (AdsManager* m = self.Get()) m->HandleRewardBasedVideoOpened();
    });
    video.OnAdStarted.Subscribe([self] {
        if (AdsManager* m = self.Get()) m->HandleRewardBasedVideoStarted();
    });
    video.OnAdRewarded.Subscribe([self](const CobaltReward& reward) {
        if (AdsManager* m = self.Get()) m->HandleRewardBasedVideoRewarded(reward);
    });
    video.OnAdClosed.Subscribe([self] {
        if (AdsManager* m = self.Get()) m->HandleRewardBasedVideoClosed();
    });
    video.OnAdLeavingApplication.Subscribe([self] {
        if (AdsManager* m = self.Get()) m->HandleRewardBasedVideoLeftApplication();
    });
}

// ---------------------------------------------------------------------------------------------
// Requests and loads

CobaltAdRequest AdsManager::createAdRequest() const {
    CobaltAdRequest request;
    // Exactly one extra is added: color_bg with consent, npa without. The choice is made when the
    // request is built, so a later change of userConsent does not alter requests already made.
    if (userConsent)
        request.AddExtra("color_bg", "9B30FF");
    else
        request.AddExtra("npa", "1");
    return request;
}

void AdsManager::RequestInterstitial() {
    // Each request makes a new interstitial object and drops the manager's share of the previous
    // one; an old ad lives on only if something else still holds it.
    interstitial = std::make_shared<CobaltInterstitial>(CobaltInterstitialId);
    interstitial->LoadAd(createAdRequest());
}

void AdsManager::RequestBanner() {
    // Only builds the view and replaces the previous one; unlike RequestInterstitial, no load is
    // asked for here.
    cobaltBanner =
        std::make_shared<CobaltBannerView>(CobaltBannerId, CobaltAdSize::Banner, CobaltAdPosition::Top);
}

void AdsManager::RequestBigBanner() {
    cobaltBigBanner = std::make_shared<CobaltBannerView>(CobaltBigBannerId, CobaltAdSize::MediumRectangle,
                                                         CobaltAdPosition::BottomRight);
}

void AdsManager::RequestRewardBasedVideo() {
    // Lets the video be requested even when InitializeCobalt has not yet set the pointer.
    if (!rewardBasedVideo) rewardBasedVideo = &CobaltRewardBasedVideo::Instance();
    rewardBasedVideo->LoadAd(CobaltAdRequest{}, CobaltRewardedVideoId);
}

// Waits, loads one Granite interstitial and ends; it does not repeat. The wait is in real time, so
// it also passes while ConsentScript holds the time scale at 0.
Routine AdsManager::LoadGranite(int tme) {
    co_await RealSeconds{static_cast<float>(tme)};
    LoadGraniteInterstitial();
}

void AdsManager::LoadGraniteInterstitial() {
    Log("Granite load hogya h  ");
    GraniteAgent::Agent().loadInterstitial();
}

void AdsManager::LoadInterstitialButtonClicked() {
    Log("juniper-script: LoadInterstitialButtonClicked");
    GraniteAgent::Agent().loadInterstitial();
}

// Shows an interstitial only when Granite reports one ready. Otherwise it just logs that, and
// starts no load.
void AdsManager::ShowInterstitialButtonClicked() {
    Log("juniper-script: ShowInterstitialButtonClicked");
    GraniteAgent& granite = GraniteAgent::Agent();
    if (granite.isInterstitialReady())
        granite.showInterstitial();
    else
        Log("juniper-script: Granite.Agent.isInterstitialReady - False");
}

// ---------------------------------------------------------------------------------------------
// Events

void AdsManager::HandleRewardBasedVideoLoaded() {
    Log("HandleRewardBasedVideoLoaded event received");
}

void AdsManager::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    Log("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}

void AdsManager::HandleRewardBasedVideoOpened() {
    Log("HandleRewardBasedVideoOpened event received");
}

void AdsManager::HandleRewardBasedVideoStarted() {
    Log("HandleRewardBasedVideoStarted event received");
}

void AdsManager::HandleRewardBasedVideoClosed() {
    Log("HandleRewardBasedVideoClosed event received");
}

void AdsManager::HandleRewardBasedVideoRewarded(const CobaltReward& reward) {
    // The callback runs before the log line, so anything it logs appears first. The amount and
    // type go only to the log; the callback receives neither.
    RewardedAdCompletedCallback();
    Log("HandleRewardBasedVideoRewarded event received for " + Shortest(reward.amount) + " " + reward.type);
}

void AdsManager::HandleRewardBasedVideoLeftApplication() {
    Log("HandleRewardBasedVideoLeftApplication event received");
}

// Granite's route to the same completion callback that Cobalt's reward event and Juniper's
// Finished result use. The placement is ignored.
void AdsManager::RewardedVideoAdRewardedEvent(const GranitePlacement&) {
    RewardedAdCompletedCallback();
}

// Only Finished leads to the completion callback; a failed or skipped ad is logged and earns
// nothing.
void AdsManager::AdCallbackhanler(JuniperShowResult result) {
    switch (result) {
        case JuniperShowResult::Failed:
            Log("Ad failed");
            break;
        case JuniperShowResult::Skipped:
            Log("Ad Skipped");
            break;
        case JuniperShowResult::Finished:
            RewardedAdCompletedCallback();
            Log("Ad Finished. Rewarding player...");
            break;
    }
}

// Logs every event, then picks out reward events. For example, "REWARDAPPROVEDINFO|10|Coins"
// splits into three fields and logs "Rewarded 10 Coins".
void AdsManager::onSaffronEventReceived(std::string ev) {
    Log(ev);
    if (ev == "DISPLAYEDINTER" || ev == "VIDEOBEGAN") Log("Inter_SaffronShow");
    // A cheap filter that leaves most events unsplit. Passing it is not enough, as the first field
    // must still match the full event name exactly.
    if (ev.find("REWARD") == std::string::npos) return;
    const std::vector<std::string> fields = Split(ev, '|');
    // At least three fields are needed, since fields[1] and fields[2] are read below; extra ones
    // are ignored.
    if (fields[0] != "REWARDAPPROVEDINFO" || fields.size() < 3) return;
    // An amount that is not a number is a malformed event: said once, no reward line.
    double amount = 0;
    const std::string& text = fields[1];
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), amount);
    // from_chars stops at the first character it cannot use, so the end is compared too: "10x"
    // parses as 10 but is refused because the x is left over. Empty text fails through the error
    // code.
    if (error != std::errc{} || end != text.data() + text.size()) {
        Log("AdsManager: Saffron reward amount \"" + text + "\" is not a number; ignored");
        return;
    }
    // The amount is printed from the parsed number, not the received text, so "2.50" is logged as
    // 2.5.
    Log("Rewarded " + Shortest(amount) + " " + fields[2]);
}

}  // namespace hh
