/*
 * Draws the full-screen test advertisement and the two banners, and decides when they come and go.
 * Root builds the canvas on demand; after that, showing and hiding switch its objects on and off
 * and change their texts. A full-screen advertisement runs from Show, which stores the request and
 * its start time, to Close, which the button and Tick both call and which hands onClosed to the
 * host's queue. Banners do not depend on that state: each place remembers the owner that showed
 * last.
 */
#include "kits/adsdk/AdTestScreen.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIText.h"
#include "kits/adsdk/AdSdkHost.h"

namespace hh {

namespace {

// Above every canvas the game's scenes hold, as an SDK's own window is above the game's.
constexpr int kScreenSortingOrder = 1000;
constexpr KeyCode kCloseKey = KeyCode::Return;

// Placement handed to Element. The anchors are fractions of the parent, and position is the offset
// of the element's pivot from them: CloseButton has all three at (1, 1) and position (-30, -30),
// so it sits 30 units in from the top-right corner.
struct Box {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{0, 0};
    Vector2 size{100, 100};
};

SceneObject& Element(Runtime& runtime, SceneObject& parent, const char* name, const Box& box) {
    SceneObject& o = runtime.CreateObject(name, &parent);
    auto* rect = o.AddComponent<RectTransform>();
    rect->anchorMin = box.anchorMin;
    rect->anchorMax = box.anchorMax;
    rect->pivot = box.pivot;
    rect->anchoredPosition = box.position;
    rect->sizeDelta = box.size;
    return o;
}

UIText& Text(Runtime& runtime, SceneObject& parent, const char* name, const Box& box, int size, Color color) {
    auto* text = Element(runtime, parent, name, box).AddComponent<UIText>();
    text->fontSize = size;
    text->color = color;
    text->alignment = TextAnchor::MiddleCenter;
    // Text takes no pointer hits, so the Close label does not stand between a click and its
    // button.
    text->raycastTarget = false;
    return *text;
}

// Anchored to the parent's opposite corners with no extra size, so it covers the parent whatever
// its size.
const Box kFill{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
const Color kInk{1, 1, 1, 1};
const Color kBannerInk{0.1f, 0.1f, 0.1f, 1};

std::string NetworkName(AdNetworkId network) {
    return std::string(EnumName(network));
}

}  // namespace

// Show and Banner call this before using the objects Build fills in. HideBanner and BannerShowing
// do not, so they never build the canvas.
SceneObject& AdTestScreen::Root() {
    if (!root_) Build();
    return *root_;
}

void AdTestScreen::Build() {
    SceneObject& root = runtime_.CreateObject("AdTestScreen");
    runtime_.KeepAcrossLoads(root);
    root.AddComponent<Canvas>()->sortingOrder = kScreenSortingOrder;
    root_ = &root;

    // The banner places first, so that a full-screen advertisement covers them.
    const Box top{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {320, 50}};
    const Box corner{{1, 0}, {1, 0}, {1, 0}, {0, 0}, {300, 250}};
    // The order follows BannerSlot, whose value indexes banners_: 0 is Top, 1 is BottomRight. The
    // names are also part of the path ShowBanner looks up.
    const char* names[2] = {"Banner", "BigBanner"};
    const Box* boxes[2] = {&top, &corner};
    for (int i = 0; i < 2; ++i) {
        SceneObject& banner = Element(runtime_, root, names[i], *boxes[i]);
        banner.AddComponent<UIImage>()->color = Color{0.98f, 0.84f, 0.25f, 1};
        Text(runtime_, banner, "Label", kFill, 16, kBannerInk);
        banner.SetActive(false);
        banners_[i] = &banner;
    }

    SceneObject& advert = Element(runtime_, root, "Advert", kFill);
    advert.AddComponent<UIImage>()->color = Color{0.07f, 0.09f, 0.2f, 1};
    // It owns the screen while it shows, above any panel of the game's, as a real one does.
    advert.AddComponent<UIPanel>();
    Text(runtime_, advert, "Badge", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -60}, {900, 70}}, 52,
         Color{1, 0.84f, 0.2f, 1})
        .text = "TEST ADVERTISEMENT";
    network_ = &Text(runtime_, advert, "Network",
                     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 70}, {900, 90}}, 72, kInk);
    details_ = &Text(runtime_, advert, "Details",
                     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -30}, {1100, 60}}, 30, kInk);
    hint_ = &Text(runtime_, advert, "Hint", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 50}, {1100, 50}}, 22,
                  Color{0.75f, 0.78f, 0.9f, 1});
    SceneObject& close =
        Element(runtime_, advert, "CloseButton", {{1, 1}, {1, 1}, {1, 1}, {-30, -30}, {160, 64}});
    close.AddComponent<UIImage>()->color = Color{0.85f, 0.2f, 0.25f, 1};
    close.AddComponent<UIButton>()->AddListener([this] { Close(); });
    Text(runtime_, close, "Label", kFill, 28, kInk).text = "Close";
    advert.SetActive(false);
    advert_ = &advert;
}

bool AdTestScreen::Show(AdShowRequest request) {
    // Refused before any text is touched, so the advertisement already up keeps its labels and its
    // close action.
    if (showing_) return false;
    Root();
    network_->text = NetworkName(request.network);
    details_->text = request.format + "  |  ad unit " + (request.adUnit.empty() ? "(none)" : request.adUnit);
    hint_->text = "Closes by its Close button or the Return key";
    // Part seconds are rounded up in the text alone: 2.5 reads "3 s", while Tick still goes by
    // 2.5.
    if (request.closeSeconds > 0)
        hint_->text +=
            ", or by itself in " + std::to_string(static_cast<int>(std::ceil(request.closeSeconds))) + " s";
    advert_->SetActive(true);
    current_ = std::move(request);
    showing_ = true;
    shownAt_ = Time::realtimeSinceStartup;
    // Like an SDK's test mode, the log says when an advertisement covers the game and when it goes.
    Log("Ads test mode: showing " + Description());
    return true;
}

bool AdTestScreen::Close() {
    if (!showing_) return false;
    // Logged first, because Description is empty once showing_ is false.
    Log("Ads test mode: closed " + Description());
    showing_ = false;
    if (advert_) advert_->SetActive(false);
    // Posted rather than called, so the action runs from Deliver with showing_ already false and
    // can show another advertisement.
    if (current_.onClosed) host_.Post(std::move(current_.onClosed));
    current_ = {};
    return true;
}

std::string AdTestScreen::Description() const {
    if (!showing_) return {};
    return NetworkName(current_.network) + " " + current_.format + " " + current_.adUnit;
}

SceneObject& AdTestScreen::Banner(BannerSlot slot) {
    Root();
    return *banners_[static_cast<int>(slot)];
}

void AdTestScreen::ShowBanner(BannerSlot slot, int owner, AdNetworkId network, const std::string& adUnit) {
    SceneObject& banner = Banner(slot);
    // The latest view to show takes the place over from the one before.
    bannerOwner_[static_cast<int>(slot)] = owner;
    if (auto* label = runtime_.FindByPath("AdTestScreen/" + banner.name + "/Label"))
        label->GetComponent<UIText>()->text =
            "Test " + std::string(slot == BannerSlot::Top ? "banner" : "large banner") + "  |  " +
            NetworkName(network) + "  |  " + (adUnit.empty() ? "(none)" : adUnit);
    banner.SetActive(true);
}

void AdTestScreen::HideBanner(BannerSlot slot, int owner) {
    const int i = static_cast<int>(slot);
    // If views 1 and 2 share a place and 2 showed last, a hide from 1 is ignored. Before the
    // canvas is built there is nothing to hide.
    if (bannerOwner_[i] != owner || !banners_[i]) return;
    banners_[i]->SetActive(false);
}

bool AdTestScreen::BannerShowing(BannerSlot slot) const {
    const auto& banner = banners_[static_cast<int>(slot)];
    return banner && banner->activeSelf();
}

void AdTestScreen::Tick(double now) {
    if (!showing_) return;
    // Both times come from the same real-time clock: shown at 10 with closeSeconds 5, it closes on
    // the first tick at 15 or later. With closeSeconds 0 the timer is off.
    if (Input::GetKeyDown(kCloseKey) ||
        (current_.closeSeconds > 0 && now - shownAt_ >= current_.closeSeconds))
        Close();
}

}  // namespace hh
