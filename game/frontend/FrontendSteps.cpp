#include "game/frontend/FrontendSteps.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/ads/AdsManager.h"
#include "kits/tween/TweenPosition.h"

namespace hh::frontend {

bool AdsAllowed() {
    return AdsManager::Instance && Prefs::GetInt("ShowAds", 0) != 1;
}

void ActivateSlideIn(const std::vector<Ref<SceneObject>>& tweenObjects, const char* owner) {
    for (const Ref<SceneObject>& object : tweenObjects) {
        if (!object) continue;
        if (auto* tween = object->GetComponent<TweenPosition>()) {
            tween->SetEnabled(true);
        } else {
            Log(std::string(owner) + ": \"" + object->name + "\" has no TweenPosition; it does not slide in");
        }
    }
}

void HideOverlay(const Component& component) {
    Transform* panel = component.transform().parent();
    if (!panel) {
        Log(component.TypeName() + ": \"" + component.gameObject().name +
            "\" has no overlay panel above it to hide");
        return;
    }
    panel->gameObject().SetActive(false);
}

std::string WebAddress(const char* key) {
    return SceneManager::Instance().build().SettingString(std::string("urls/") + key);
}

}  // namespace hh::frontend
