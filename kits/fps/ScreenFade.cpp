#include "kits/fps/ScreenFade.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/ScreenOverlay.h"

namespace hh {

namespace {

constexpr float kEndToleranceSeconds = 1e-4f;

}  // namespace

void ScreenFade::Describe(TypeInfo<ScreenFade>& t) {
    t.Field("color", &ScreenFade::color)
        .Field("sortingOrder", &ScreenFade::sortingOrder)
        .ReadOnly("isFading", &ScreenFade::isFading)
        .ReadOnly("coverage", &ScreenFade::coverage)
        .Op("FadeIn", &ScreenFade::FadeInSeconds)
        .Op("FadeOut", &ScreenFade::FadeOutSeconds);
}

void ScreenFade::FadeIn(Color cover, float seconds) {
    Begin(cover, seconds, true);
}

void ScreenFade::FadeOut(Color cover, float seconds) {
    Begin(cover, seconds, false);
}

float ScreenFade::coverage() const {
    const float t = lengthSeconds_ > 0 ? std::clamp(elapsedSeconds_ / lengthSeconds_, 0.0f, 1.0f) : 1.0f;
    return clearing_ ? 1 - t : t;
}

void ScreenFade::Begin(Color cover, float seconds, bool clearing) {
    cover_ = cover;
    lengthSeconds_ = std::max(seconds, 0.0f);
    elapsedSeconds_ = 0;
    clearing_ = clearing;
    fading_ = true;
    Overlay().SetEnabled(true);
    Apply();
}

void ScreenFade::Update() {
    if (!fading_) return;
    // Real time: a fade that ends while the game is paused (the opening cutscene stops time on
    // its objective panel) must still clear rather than leave the screen covered.
    elapsedSeconds_ += Time::unscaledDeltaTime;
    // Frame lengths summed in float fall a hair short of the length they add up to; a fade of
    // one second at 60 frames a second ends on the 60th frame.
    if (elapsedSeconds_ > lengthSeconds_ - kEndToleranceSeconds) elapsedSeconds_ = lengthSeconds_;
    Apply();
}

void ScreenFade::Apply() {
    ScreenOverlay& overlay = Overlay();
    Color c = cover_;
    c.a = cover_.a * coverage();
    overlay.color = c;
    if (elapsedSeconds_ >= lengthSeconds_) {
        fading_ = false;
        if (clearing_) overlay.SetEnabled(false);
    }
}

ScreenOverlay& ScreenFade::Overlay() {
    if (auto* overlay = GetComponent<ScreenOverlay>()) return *overlay;
    auto* overlay = gameObject().AddComponent<ScreenOverlay>();
    overlay->sortingOrder = sortingOrder;
    return *overlay;
}

}  // namespace hh
