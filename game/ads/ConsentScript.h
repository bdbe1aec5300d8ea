#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

// The question, asked once, whether advertising may be personalised. It stands in the first
// scene beside AdsManager. While the question is open ("showConsent" 0) the panel `dialog` is up
// and game time stands still; Yes, No and Decline settle it for this run ("setConsent" 1 or 0)
// and start the networks through `AdsManager::Initialize`; Yes and No also for later runs,
// Decline only for this one. Every later start passes the stored answer at once. The privacy
// policy button marks the question settled and opens `PrivacyPolicy` (or, when the scene leaves it
// empty, the build's setting "urls/privacyPolicy") in the browser, http and https only.
// `ShowConsentDialog` brings the panel back, so that consent is as easy to withdraw as to give.
class ConsentScript : public Component {
public:
    static void Describe(TypeInfo<ConsentScript>& t);

    std::string PrivacyPolicy;
    Ref<SceneObject> dialog;

    static bool showConsent();
    static bool getuserconsent();

    void Start() override;
    void OnApplicationQuit() override;

    void ShowConsentDialog();
    void Yes();
    void No();
    void Decline();
    void openPrivacyPolicy();

private:
    void ShowPanel(bool show);
    static void InitializeAds(bool consent);
};

}  // namespace hh
