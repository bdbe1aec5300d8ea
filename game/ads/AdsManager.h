#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Value.h"
#include "game/ads/AdPlaceholder.h"
#include "game/ads/AdScene.h"

namespace hh {

class CobaltAdRequest;
class CobaltInterstitial;
class CobaltBannerView;
class CobaltRewardBasedVideo;
struct CobaltReward;
struct GranitePlacement;
struct GraniteError;
enum class JuniperShowResult;

// The one advertising manager of a run. It stands in the first scene beside the consent dialogue,
// keeps its object across scene loads and is reached through `Instance`; a later copy (the menu
// scene loaded again) destroys its own object at creation.
//
// For each ad scene (the position of a record in `adPlaceholdersList`) it asks the next network of
// that scene's rotation for an interstitial or a rewarded video, and when that one has nothing
// ready it starts reloading it and asks the scene's fail-over network once; for half a second of
// game time after such a failure (`adfail`) no further fail-over happens. It shows and hides a
// Cobalt banner at the top and a large banner at the bottom-right, and passes a finished rewarded
// video on to the game (`RewardedAdCompletedCallback`). The preference "ShowAds", when not 0,
// suppresses interstitials and banners, never rewarded videos.
//
// The four networks start only when the consent dialogue calls `Initialize`; until then every
// show request is logged and ignored. The ids and keys come from the scene, or, where the scene
// leaves one empty, from the build's settings "ads" (docs/game-ads.md).
class AdsManager : public Component {
public:
    static void Describe(TypeInfo<AdsManager>& t);
    static void ResetStatics();

    // The live manager, or null before the first one is created (reset when a runtime starts).
    static inline AdsManager* Instance = nullptr;
    static inline bool userConsent = false;
    static inline std::string uniqueUserId = "demoUserJuniper";

    std::vector<AdPlaceholder> adPlaceholdersList;
    std::string CobaltAppId;
    std::string CobaltInterstitialId;
    std::string CobaltBannerId;
    std::string CobaltBigBannerId;
    std::string CobaltRewardedVideoId;
    std::string JuniperAdsId;
    std::string GraniteappKey;
    std::string Saffron_SDK_KEY;

    void Awake() override;
    void OnDestroy() override;

    // Placements. `sceneIndex` is an `AdScene` number; one with no placement record, and any
    // request before `Initialize`, is logged and ignored.
    void ShowInterstitial(int sceneIndex);
    void ShowInterstitial(AdScene adScene) { ShowInterstitial(static_cast<int>(adScene)); }
    bool ShowRewardedVideo(int sceneIndex);
    void ShowBanner(int sceneIndex);
    void HideBanner();
    void ShowBigBanner(int sceneIndex);
    void HideBigBanner();
    void RewardedAdCompletedCallback();

    // The per-network interstitial steps (buttons of a test scene may call them too).
    void ShowCobaltInterstitial(int sceneIndex);
    void ShowGraniteInterstitial(int sceneIndex);
    void ShowJuniperAd(int sceneIndex);
    void ShowSaffronAd(int sceneIndex);

    // The networks: stores the consent and starts all four; may run more than once.
    void Initialize(bool usercon);
    // Saffron's events, delivered by the SDK by this name.
    void onSaffronEventReceived(std::string ev);
    void LoadInterstitialButtonClicked();
    void ShowInterstitialButtonClicked();

    // Cobalt rewarded-video events.
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoRewarded(const CobaltReward& reward);
    void HandleRewardBasedVideoLeftApplication();
    // Granite rewarded-video events; only the rewarded one acts.
    void RewardedVideoAdOpenedEvent() {}
    void RewardedVideoAdClosedEvent() {}
    void RewardedVideoAvailabilityChangedEvent(bool) {}
    void RewardedVideoAdStartedEvent() {}
    void RewardedVideoAdEndedEvent() {}
    void RewardedVideoAdRewardedEvent(const GranitePlacement& placement);
    void RewardedVideoAdShowFailedEvent(const GraniteError&) {}
    // Granite interstitial events: never subscribed.
    void InterstitialAdReadyEvent() {}
    void InterstitialAdLoadFailedEvent(const GraniteError&) {}
    void InterstitialAdShowSucceededEvent() {}
    void InterstitialAdShowFailedEvent(const GraniteError&) {}
    void InterstitialAdClickedEvent() {}
    void InterstitialAdOpenedEvent() {}
    void InterstitialAdClosedEvent() {}
    void InterstitialAdRewardedEvent() {}

    [[nodiscard]] bool failOverUnderWay() const { return adfail; }
    [[nodiscard]] bool initialized() const { return initialized_; }
    // The SDK objects, for tests and diagnostics.
    static std::shared_ptr<CobaltInterstitial> cobaltInterstitial() { return interstitial; }
    static std::shared_ptr<CobaltBannerView> banner() { return cobaltBanner; }
    static std::shared_ptr<CobaltBannerView> bigBanner() { return cobaltBigBanner; }

private:
    // Dispatch.
    void CallInterstitialAd(int sceneIndex, bool isFailCall);
    void InterstitialCallByEnumIndex(InterstitialAdNetwork adIndex, int sceneIndex);
    bool CallRewardedAd(int sceneIndex, bool isFailCall);
    bool RewardedCallByEnumIndex(RewardedAdNetwork adIndex, int sceneIndex);
    void BannerCallByEnumIndex(BannerAdNetwork adIndex);
    void BigBannerCallByEnumIndex(BigBannerAdNetwork adIndex);
    bool ShowRewardedCobalt(int sceneIndex);
    bool ShowAdRewardedJuniper(int sceneIndex);
    bool ShowRewardedAdGranite(int sceneIndex);
    void ShowCobaltBanner();
    void HideCobaltBanner();
    void ShowCobaltBigBanner();
    void HideCobaltBigBanner();
    // The failed-step pattern shared by every network: true when a fail-over may follow.
    bool StartFailOver();
    Routine waitToCallFail();
    // A record for a request, or null after one log line naming `what` was asked.
    AdPlaceholder* Placement(int sceneIndex, const char* what);
    static int CheckedIndex(int& index, std::size_t length, int sceneIndex, const char* rotation);

    // The networks.
    void InitializeJuniperAd();
    void InitializeCobalt();
    void SaffronInit();
    void GraniteInit();
    void GraniteRewardedEventsRegister();
    void RewardedEvents();
    [[nodiscard]] CobaltAdRequest createAdRequest() const;
    void RequestInterstitial();
    void RequestBanner();
    void RequestBigBanner();
    void RequestRewardBasedVideo();
    Routine LoadGranite(int tme);
    void LoadGraniteInterstitial();
    void AdCallbackhanler(JuniperShowResult result);
    // Fills each id left empty in the scene from the build's settings.
    void TakeIdsFromSettings();

    bool adfail = false;
    bool initialized_ = false;
    static inline std::shared_ptr<CobaltInterstitial> interstitial;
    static inline std::shared_ptr<CobaltBannerView> cobaltBanner;
    static inline std::shared_ptr<CobaltBannerView> cobaltBigBanner;
    CobaltRewardBasedVideo* rewardBasedVideo = nullptr;
};

// Lets the registry expose `AdsManager::Instance` as a component reference.
template <>
struct FieldCodec<AdsManager*> {
    static std::string Kind() { return "component reference"; }
    static void Read(AdsManager*& out, const Json& v, ValueContext& ctx) {
        Ref<AdsManager> ref;
        FieldCodec<Ref<AdsManager>>::Read(ref, v, ctx);
        out = ref.Get();
    }
    static Json Write(AdsManager* const& v, ValueContext& ctx) {
        return FieldCodec<Ref<AdsManager>>::Write(Ref<AdsManager>(v), ctx);
    }
    static void Copy(AdsManager*& dst, AdsManager* const& src, const CloneMap& map) { dst = map.Map(src); }
};

}  // namespace hh
