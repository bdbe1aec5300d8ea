#pragma once

#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "kits/adsdk/AdNetworkBehaviour.h"

namespace hh {

class AdSdkHost;
class Runtime;
class SceneObject;
class UIText;

// Where a banner view stands on the screen.
enum class BannerSlot { Top, BottomRight };

// A full-screen test advertisement being asked for: what its label says and what happens once it
// closes (run between frames, like every SDK event).
struct AdShowRequest {
    AdNetworkId network = AdNetworkId::Cobalt;
    std::string format;  // "Interstitial", "Rewarded video"
    std::string adUnit;
    float closeSeconds = 0;  // closes by itself after this much real time; 0: never
    std::function<void()> onClosed;
};

// What the stand-in SDKs draw: a canvas of their own, kept across scene loads above every game
// canvas, holding a full-screen test advertisement labelled with its network, format and ad unit
// (closed by its "CloseButton", the Return key, or its timer) and the two banner places, a 320 by
// 50 banner at the top and a 300 by 250 rectangle at the bottom-right corner. The canvas is built
// in code the first time something shows, as the object "AdTestScreen":
//   AdTestScreen/Banner/Label, AdTestScreen/BigBanner/Label,
//   AdTestScreen/Advert/{Badge, Network, Details, Hint, CloseButton/Label}
class AdTestScreen {
public:
    AdTestScreen(Runtime& runtime, AdSdkHost& host) : runtime_(runtime), host_(host) {}

    // Puts the advertisement on screen; false (nothing shown) while another one is up.
    bool Show(AdShowRequest request);
    // Takes the advertisement on screen away; its close action runs between frames. False when
    // none is up.
    bool Close();
    [[nodiscard]] bool showing() const { return showing_; }
    // "Cobalt Interstitial <ad unit>" for the one on screen; empty when none.
    [[nodiscard]] std::string Description() const;

    // A banner view's picture in its place, labelled; `owner` tells the views apart so that
    // hiding an older view does not take a newer one's picture away.
    void ShowBanner(BannerSlot slot, int owner, AdNetworkId network, const std::string& adUnit);
    void HideBanner(BannerSlot slot, int owner);
    [[nodiscard]] bool BannerShowing(BannerSlot slot) const;

    // Once a frame, between frames: the close key and the timer.
    void Tick(double now);

private:
    SceneObject& Root();
    SceneObject& Banner(BannerSlot slot);
    void Build();

    Runtime& runtime_;
    AdSdkHost& host_;
    Ref<SceneObject> root_;
    Ref<SceneObject> advert_;
    Ref<SceneObject> banners_[2];
    Ref<UIText> network_, details_, hint_;
    int bannerOwner_[2] = {0, 0};
    bool showing_ = false;
    double shownAt_ = 0;
    AdShowRequest current_;
};

}  // namespace hh
