#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace hh {

class Component;
class SceneObject;

// Small steps that several front-end components share.
namespace frontend {

// The guard before every advertising request: a manager exists and the preference "ShowAds"
// (default 0) is not 1.
[[nodiscard]] bool AdsAllowed();

// The menu's slide-in: enables the position tween on each object, in order. An object without a
// tween is logged and skipped, so one badly made button does not keep the others off screen.
void ActivateSlideIn(const std::vector<Ref<SceneObject>>& tweenObjects, const char* owner);

// Hides an overlay: deactivates the parent of the component's own object (the overlay panel).
void HideOverlay(const Component& component);

// The build setting at "urls/<key>", or empty (which the browser opener then refuses).
[[nodiscard]] std::string WebAddress(const char* key);

}  // namespace frontend
}  // namespace hh
