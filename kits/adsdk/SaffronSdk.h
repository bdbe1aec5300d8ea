#pragma once

#include <string>

#include "kits/adsdk/AdLoad.h"
#include "kits/adsdk/SdkEvent.h"

namespace hh {

// The Saffron SDK of a running game (interstitials only). It reports what happens as event texts
// ("LOADED", "LOADFAILED", "DISPLAYEDINTER", "HIDDENINTER"), delivered between frames to every
// component of an active object that has an operation named `onSaffronEventReceived` taking a
// text, the way such SDKs call their listener by its method name. The SDK key and the consent
// text are kept, never logged.
class SaffronSdk : public Subsystem {
public:
    explicit SaffronSdk(Runtime&) {}
    static SaffronSdk& Current() { return Runtime::Current().Get<SaffronSdk>(); }

    static constexpr const char* kReceiver = "onSaffronEventReceived";

    void setSdkKey(const std::string& key) { sdkKey_ = key; }
    void initializeSdk();
    void setUserConsent(const std::string& consent) { userConsent_ = consent; }
    // An empty zone is the default zone (the only one the stand-in keeps).
    void preloadInterstitial(const std::string& zone = {});
    [[nodiscard]] bool isInterstitialAvailable(const std::string& zone = {}) const;
    void showInterstitial(const std::string& zone = {});

    [[nodiscard]] bool initialized() const { return initialized_; }
    [[nodiscard]] const std::string& userConsent() const { return userConsent_; }
    [[nodiscard]] bool hasSdkKey() const { return !sdkKey_.empty(); }
    [[nodiscard]] int preloadCount() const { return preloadCount_; }

    // Hands `event` to the receivers between frames.
    static void SendEvent(const std::string& event);

private:
    bool initialized_ = false;
    std::string sdkKey_;
    std::string userConsent_;
    int preloadCount_ = 0;
    AdLoad interstitial_{AdNetworkId::Saffron};
};

}  // namespace hh
