#include "game/gameplay/ChaseFeedback.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UIGroup.h"
#include "game/gameplay/NeighbourController.h"

namespace hh {

void ChaseFeedback::Describe(TypeInfo<ChaseFeedback>& t) {
    using Self = ChaseFeedback;
    t.Field("neighbour", &Self::neighbour)
        .Field("heartbeat", &Self::heartbeat)
        .Field("cues", &Self::cues)
        .Field("chaseStartClip", &Self::chaseStartClip)
        .Field("chaseLostClip", &Self::chaseLostClip)
        .Field("vignette", &Self::vignette)
        .Field("vignetteAlpha", &Self::vignetteAlpha)
        .Field("fadeSeconds", &Self::fadeSeconds)
        .ReadOnly("chasing", &Self::chasing);
}

void ChaseFeedback::SetChasing(bool chasing) {
    if (chasing == chasing_) return;
    chasing_ = chasing;
    if (heartbeat) {
        if (chasing)
            heartbeat->Play();
        else
            heartbeat->Stop();
    }
    // A catch has its own scream and panel: the relief cue is only for getting away.
    const bool caught = neighbour && neighbour->hasCaught();
    std::shared_ptr<AudioClip> cue = chasing ? chaseStartClip : (caught ? nullptr : chaseLostClip);
    if (cues && cue) cues->PlayOneShot(cue);
}

void ChaseFeedback::Update() {
    // An inactive neighbour (between levels, before the objective's OK) chases nobody.
    const bool following = neighbour && neighbour->gameObject().activeInHierarchy() &&
                           neighbour->followingPlayer() && !neighbour->hasCaught();
    SetChasing(following);
    if (!vignette) return;
    // Real time, so the red edge still clears while the result panel has stopped the clock.
    const float target = chasing_ ? std::clamp(vignetteAlpha, 0.0f, 1.0f) : 0.0f;
    const float step = Time::unscaledDeltaTime / std::max(fadeSeconds, 0.01f);
    float& alpha = vignette->alpha;
    alpha = alpha < target ? std::min(target, alpha + step) : std::max(target, alpha - step);
}

}  // namespace hh
