#include "game/frontend/LoadingTimer.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/ads/AdsManager.h"
#include "game/frontend/FrontendSteps.h"

namespace hh {

void LoadingTimer::Describe(TypeInfo<LoadingTimer>& t) {
    t.Field("Sound", &LoadingTimer::Sound)
        .Field("Audio", &LoadingTimer::Audio)
        .Field("tweenObjects", &LoadingTimer::tweenObjects)
        .Static("iterator", &LoadingTimer::iterator)
        .Op("Sound1", &LoadingTimer::Sound1)
        .Op("Sound2", &LoadingTimer::Sound2)
        .Op("SlowVolume", &LoadingTimer::SlowVolume)
        .Op("Stop", &LoadingTimer::Stop)
        .Op("EndAnimation", &LoadingTimer::EndAnimation)
        .OnReset(&LoadingTimer::ResetStatics);
}

void LoadingTimer::ResetStatics() {
    iterator = 0;
}

void LoadingTimer::Start() {
    // Exactly once played: a count past 1 plays the overlay again.
    if (iterator != 1) {
        StartRoutine(CallAd());
        return;
    }
    if (frontend::AdsAllowed()) AdsManager::Instance->ShowInterstitial(AdScene::Mainmenu);
    frontend::ActivateSlideIn(tweenObjects, "LoadingTimer");
    frontend::HideOverlay(*this);
}

Routine LoadingTimer::CallAd() {
    co_await Seconds(kSplashAdSeconds);
    Log("splash ad");
}

void LoadingTimer::Sound1() {
    Audio = GetComponent<AudioSource>();
    Audio->Play();
}

void LoadingTimer::Sound2() {
    Audio->clip = Sound;
    Audio->Play();
}

void LoadingTimer::SlowVolume() {
    Audio->volume = kQuietVolume;
}

void LoadingTimer::Stop() {
    Audio->Stop();
}

void LoadingTimer::EndAnimation() {
    frontend::HideOverlay(*this);
    frontend::ActivateSlideIn(tweenObjects, "LoadingTimer");
    ++iterator;
    Log("MenuCall1");
}

}  // namespace hh
