/*
 * Plays a screen fade as a routine on an overlay that exists only for that fade. Enabling the
 * object clears what an interrupted fade left behind, then FadeIn prepares a texture, AddCover
 * shows it, and DoFade lowers its alpha frame by frame until EndFade removes it and switches the
 * object off. `fades_` pairs each cover with its routine, which is how leftovers are recognised.
 */
#include "game/effects/MyScreenFade.h"

#include <algorithm>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ScreenOverlay.h"
#include "engine/render/Texture2D.h"

namespace hh {

namespace {

constexpr Color kBlack{0, 0, 0, 1};
constexpr float kEnableFadeSeconds = 2;

}  // namespace

void MyScreenFade::Describe(TypeInfo<MyScreenFade>& t) {
    t.Field("screenFadeObj", &MyScreenFade::screenFadeObj);
}

void MyScreenFade::OnEnable() {
    DropOrphanCovers();
    // Set before FadeIn, because AddCover puts the overlay on whatever object this refers to.
    screenFadeObj = &gameObject();
    FadeIn(kBlack, kEnableFadeSeconds);
}

void MyScreenFade::FadeIn(Color color, float fadeLength) {
    auto texture = std::make_shared<Texture2D>(1, 1);
    texture->SetPixel(0, 0, color);
    texture->Apply();
    Ref<ScreenOverlay> cover = AddCover(std::move(texture));
    fades_.push_back({cover, StartRoutine(DoFade(cover, fadeLength, 1, true))});
}

void MyScreenFade::FadeIn(Color color, std::shared_ptr<Texture2D> fadeTexture, float fadeLength) {
    // The caller's texture may be larger; only its first pixel carries the fade colour.
    fadeTexture->SetPixel(0, 0, color);
    fadeTexture->Apply();
    Ref<ScreenOverlay> cover = AddCover(std::move(fadeTexture));
    fades_.push_back({cover, StartRoutine(DoFade(cover, fadeLength, color.a, false))});
}

void MyScreenFade::DropOrphanCovers() {
    for (Fade& fade : fades_) {
        // A routine still running will remove its own cover, so its entry is left alone.
        if (fade.routine) continue;
        if (ScreenOverlay* cover = fade.cover.Get(); cover && !cover->destroyPending()) {
            // Destruction can stay pending for a while, so the cover is disabled first to keep it
            // from being drawn meanwhile.
            cover->SetEnabled(false);
            Destroy(cover);
        }
    }
    // Entries of fades that ended normally are dropped here too; nothing removes them earlier.
    std::erase_if(fades_, [](const Fade& fade) { return !fade.routine; });
}

Ref<ScreenOverlay> MyScreenFade::AddCover(std::shared_ptr<Texture2D> texture) {
    screenFadeObj->layer = kFadeLayer;
    auto* cover = screenFadeObj->AddComponent<ScreenOverlay>();
    cover->texture = std::move(texture);
    // A white tint shows the texture's own colour; the routines drive only its alpha.
    cover->color = Color{1, 1, 1, 1};
    cover->sortingOrder = kCoverSortingOrder;
    return cover;
}

Routine MyScreenFade::DoFade(Ref<ScreenOverlay> cover, float fadeLength, float alpha, bool destroyTexture) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    Color tint = cover->color;
    tint.a = 0;
    cover->color = tint;
    float elapsed = 0;
    // A `fadeLength` of zero or less skips the loop, so nothing is divided by it and the cover
    // goes at once.
    while (elapsed < fadeLength) {
        elapsed += Time::deltaTime;
        // With a length of 2, an `alpha` of 1 and 0.5 seconds elapsed, the tint is 0.75.
        tint.a = std::clamp(1 - elapsed / fadeLength, 0.0f, 1.0f) * alpha;
        cover->color = tint;
        co_await NextFrame();
    }
    EndFade(cover, destroyTexture);
}

void MyScreenFade::EndFade(Ref<ScreenOverlay> cover, bool destroyTexture) {
    if (ScreenOverlay* c = cover.Get()) {
        if (destroyTexture) c->texture.reset();
        Destroy(c);
    }
    gameObject().SetActive(false);
}

}  // namespace hh
