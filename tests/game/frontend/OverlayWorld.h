#pragma once

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "game/RegisterGame.h"
#include "game/ads/AdsManager.h"
#include "kits/tween/TweenPosition.h"
#include "tests/support/World.h"

namespace hh::test {

// What the menu's overlays work on: an ad manager, an overlay panel holding the overlay's own
// object, and two buttons waiting off screen with their slide-in tweens switched off.
struct OverlayWorld {
    OverlayWorld() {
        RegisterEverything(TypeRegistry::Instance());
        world.Add<AdsManager>(world.Create("AdsManager"));
        panel = &world.Create("OverlayPanel");
        overlay = &world.Create("Overlay", panel);
        for (SceneObject** button : {&play, &quit}) {
            *button = &world.Create(button == &play ? "Play" : "Quit");
            (*button)->AddComponent<RectTransform>();
            auto& tween = world.Add<TweenPosition>(**button);
            tween.SetEnabled(false);
            tween.from = {400, 0, 0};
            tween.to = {0, 0, 0};
            tween.duration = 0.5f;
        }
    }

    [[nodiscard]] static bool Sliding(const SceneObject* button) {
        return button->GetComponent<TweenPosition>()->enabled();
    }

    World world;
    SceneObject* panel = nullptr;
    SceneObject* overlay = nullptr;
    SceneObject* play = nullptr;
    SceneObject* quit = nullptr;
};

}  // namespace hh::test
