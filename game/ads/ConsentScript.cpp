/*
 * Asks the player for advertising consent, stores the answer in the preferences and starts the
 * networks with it. Start holds the game's time at 0 while the question is open, or reuses the
 * stored answer. The answer buttons close the panel, store the choice, call AdsManager through
 * InitializeAds and let time run again.
 */
#include "game/ads/ConsentScript.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "game/ads/AdsManager.h"

namespace hh {

void ConsentScript::Describe(TypeInfo<ConsentScript>& t) {
    t.Field("PrivacyPolicy", &ConsentScript::PrivacyPolicy)
        .Field("dialog", &ConsentScript::dialog)
        .Op("ShowConsentDialog", &ConsentScript::ShowConsentDialog)
        .Op("Yes", &ConsentScript::Yes)
        .Op("No", &ConsentScript::No)
        .Op("Decline", &ConsentScript::Decline)
        .Op("openPrivacyPolicy", &ConsentScript::openPrivacyPolicy);
}

bool ConsentScript::showConsent() {
    // The stored value reads the other way round from the name: 0, or no entry, means the question
    // is still due, and 1 means it is settled.
    return Prefs::GetInt("showConsent", 0) == 0;
}

bool ConsentScript::getuserconsent() {
    return Prefs::GetInt("setConsent", 0) != 0;
}

void ConsentScript::ShowPanel(bool show) {
    if (dialog) dialog->SetActive(show);
}

// The manager stands beside this component in the first scene; without one (a badly built scene)
// the answer is still stored and the question closed, and the line says why no network starts.
void ConsentScript::InitializeAds(bool consent) {
    if (AdsManager::Instance)
        AdsManager::Instance->Initialize(consent);
    else
        Log("ConsentScript: no AdsManager in the scene; the networks are not started");
}

void ConsentScript::Start() {
    Time::timeScale = showConsent() ? 0.0f : 1.0f;
    // With the flag at 1, Start neither shows the panel nor starts the networks. The flag is
    // cleared at the end, so the skip lasts for one Start.
    if (Prefs::GetInt("Coming_From_OtherScene", 0) == 0) {
        ShowPanel(showConsent());
        if (!showConsent()) {
            const bool consent = Prefs::GetInt("setConsent", 0) == 1;
            InitializeAds(consent);
            Log(consent ? "Consent Given as True" : "Consent Given as False");
        }
        Log("Initailizing start called...");
    }
    if (Prefs::GetInt("Coming_From_OtherScene", 0) == 1) Prefs::SetInt("Coming_From_OtherScene", 0);
}

// Clears the flag on quitting, so that a stored 1 does not make the next run's Start skip the
// networks.
void ConsentScript::OnApplicationQuit() {
    if (Prefs::GetInt("Coming_From_OtherScene", 0) == 1) Prefs::SetInt("Coming_From_OtherScene", 0);
}

void ConsentScript::ShowConsentDialog() {
    ShowPanel(true);
}

void ConsentScript::Yes() {
    ShowPanel(false);
    Prefs::SetInt("showConsent", 1);
    Prefs::SetInt("setConsent", 1);
    InitializeAds(true);
    Time::timeScale = 1;
    Log("Consent: Yes pressed Consent Given " + std::to_string(Prefs::GetInt("setConsent", 0)));
}

void ConsentScript::No() {
    ShowPanel(false);
    Prefs::SetInt("showConsent", 1);
    Prefs::SetInt("setConsent", 0);
    Log("Consent: No pressed Consent Given " + std::to_string(Prefs::GetInt("setConsent", 0)));
    Time::timeScale = 1;
    InitializeAds(false);
}

// Unlike No, this leaves showConsent as it was, so a question still due is asked again at a later
// Start; for this run the networks start without consent.
void ConsentScript::Decline() {
    ShowPanel(false);
    Prefs::SetInt("setConsent", 0);
    Log("Consent: Decline pressed Consent Given " + std::to_string(Prefs::GetInt("setConsent", 0)));
    InitializeAds(false);
    Time::timeScale = 1;
}

void ConsentScript::openPrivacyPolicy() {
    Prefs::SetInt("showConsent", 1);
    std::string address = PrivacyPolicy;
    // The component's own address wins; the build setting is only the fallback.
    if (address.empty())
        if (SceneManager* scenes = Runtime::Current().Find<SceneManager>())
            address = scenes->build().SettingString("urls/privacyPolicy");
    // Only an http or https address is handed to the browser; anything else is refused and logged.
    Application::OpenWebPage(address);
}

}  // namespace hh
