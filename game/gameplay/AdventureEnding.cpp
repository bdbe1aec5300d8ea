/*
 * Polls the end point every frame until it reports done, then latches `ended_`, swaps the playing
 * interface for the fade and leaves the panel to a routine, so Update itself never waits.
 */
#include "game/gameplay/AdventureEnding.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/gameplay/EndPointCollision.h"

namespace hh {

void AdventureEnding::Describe(TypeInfo<AdventureEnding>& t) {
    t.Field("endPoint", &AdventureEnding::endPoint)
        .Field("hud", &AdventureEnding::hud)
        .Field("fade", &AdventureEnding::fade)
        .Field("endPanel", &AdventureEnding::endPanel)
        .Field("ended", &AdventureEnding::ended_);
}

void AdventureEnding::Start() {
    // Only a notice: Update tests `endPoint` again and returns early without it, so the scene
    // stays playable.
    if (!endPoint) Log("AdventureEnding: no end point; the adventure has no ending");
}

void AdventureEnding::Update() {
    if (ended_ || !endPoint || !endPoint->done()) return;
    // Marked first, so that a badly wired ending is reported once instead of every frame.
    ended_ = true;
    Log("AdventureEnding: the car reached the end of the road");
    if (hud) hud->SetActive(false);
    fade->SetActive(true);
    StartRoutine(ShowPanel());
}

Routine AdventureEnding::ShowPanel() {
    // Counted in game time, this wait could not finish once the fade has stopped the clock.
    co_await RealSeconds(kPanelDelaySeconds);
    endPanel->SetActive(true);
}

}  // namespace hh
