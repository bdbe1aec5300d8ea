/*
 * Takes one interstitial through loading, showing and closing, and tells the game of these steps
 * by event texts. A preload fails until initializeSdk has been called, and a show does nothing
 * until a load has filled. Showing uses the ad up and starts no new load, so the game must preload
 * again.
 */
#include "kits/adsdk/SaffronSdk.h"

#include <any>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

void SaffronSdk::initializeSdk() {
    initialized_ = true;
}

void SaffronSdk::preloadInterstitial(const std::string& zone) {
    ++preloadCount_;
    if (!initialized_ || !zone.empty()) {
        SendEvent("LOADFAILED");
        return;
    }
    interstitial_.Load([](bool filled, const std::string&) { SendEvent(filled ? "LOADED" : "LOADFAILED"); });
}

bool SaffronSdk::isInterstitialAvailable(const std::string& zone) const {
    return zone.empty() && interstitial_.ready();
}

void SaffronSdk::showInterstitial(const std::string& zone) {
    if (!isInterstitialAvailable(zone)) return;
    AdSdkHost& host = AdSdkHost::Current();
    if (!host.screen().Show({AdNetworkId::Saffron, "Interstitial", "default zone",
                             host.behaviour(AdNetworkId::Saffron).closeSeconds,
                             [] { SendEvent("HIDDENINTER"); }}))
        return;
    interstitial_.Consume();
    SendEvent("DISPLAYEDINTER");
}

void SaffronSdk::SendEvent(const std::string& event) {
    AdSdkHost::Current().Post([event] {
        // Receivers are gathered first and called afterwards, because a handler may destroy
        // objects or change the scene during the visit. A Ref whose object has gone gives null and
        // is skipped.
        std::vector<Ref<SceneObject>> receivers;
        Runtime::Current().VisitObjects([&](SceneObject& o) {
            if (!o.activeInHierarchy() || o.destroyPending()) return;
            for (const auto& c : o.components())
                if (c->type().FindOp(kReceiver)) {
                    receivers.emplace_back(&o);
                    // One matching component is enough: SendMessage addresses the whole object, so
                    // listing it twice would deliver the event twice.
                    return;
                }
        });
        for (const auto& r : receivers)
            if (SceneObject* o = r.Get()) o->SendMessage(kReceiver, std::any(event));
    });
}

}  // namespace hh
