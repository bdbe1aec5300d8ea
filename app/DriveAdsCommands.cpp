/*
 * Carries out two requests about test ads: one changes how a network behaves and reports its
 * resulting settings, the other closes the ad screen and reports the outcome.
 */
#include "app/DriveAdsCommands.h"

#include <string>

#include "engine/core/Runtime.h"
#include "kits/adsdk/AdSdkHost.h"

namespace hh::app {

void AdsSetCommand(Runtime& runtime, const Request& r, Reply& a) {
    std::string name = r.String("network");
    auto network = AdNetworkFromName(name);
    if (!network)
        throw RequestError("unknown network " + JsonShort(name) +
                           " (networks: Cobalt, Granite, Juniper, Saffron)");
    // Copies only the keys that were sent, so an absent one is not passed to Apply; other keys in
    // the request are not looked at here.
    Json given = Json::object();
    for (const char* key : {"fill", "loadSeconds", "outcome", "closeSeconds"})
        if (const Json* v = r.Find(key)) given[key] = *v;
    AdNetworkBehaviour& behaviour = runtime.Get<AdSdkHost>().behaviour(*network);
    std::string error;
    if (!behaviour.Apply(given, error)) throw RequestError(error);
    a["network"] = name;
    const Json now = behaviour.ToJson();
    for (auto it = now.begin(); it != now.end(); ++it) a[it.key()] = it.value();
}

void AdsCloseCommand(Runtime& runtime, Reply& a) {
    AdTestScreen& screen = runtime.Get<AdSdkHost>().screen();
    a["ad"] = screen.Description();
    a["closed"] = screen.Close();
}

}  // namespace hh::app
