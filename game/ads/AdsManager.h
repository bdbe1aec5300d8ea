#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Value.h"
#include "game/ads/AdScene.h"

namespace hh {

// The one advertising manager of a run. It stands in the first scene, keeps its object across
// scene loads and is reached through `Instance`; a later copy (the menu scene loaded again)
// destroys its own object at creation. For now it only records each interstitial request in the
// log: the networks, their rotation and the "ShowAds" switch come with the full advertising layer,
// which keeps this interface. Callers test `Instance` and "ShowAds" themselves before asking.
class AdsManager : public Component {
public:
    static void Describe(TypeInfo<AdsManager>& t);

    // The live manager, or null before the first one is created (reset when a runtime starts).
    static inline AdsManager* Instance = nullptr;
    static void ResetStatics();

    void Awake() override;
    void OnDestroy() override;

    // `adScene` is an `AdScene` number; one outside 0 to 8 is logged and ignored.
    void ShowInterstitial(int adScene);
    void ShowInterstitial(AdScene adScene);
    // Takes the banner away; there is none to show yet.
    void HideBanner();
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
