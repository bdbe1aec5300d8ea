#include "game/frontend/LogoAnim.h"

#include "engine/core/TypeRegistry.h"
#include "game/frontend/FrontendSteps.h"

namespace hh {

void LogoAnim::Describe(TypeInfo<LogoAnim>& t) {
    t.Field("tweenObjects", &LogoAnim::tweenObjects)
        .Static("OnAnimDone", &LogoAnim::OnAnimDone)
        .Op("OnAnimEnd", &LogoAnim::OnAnimEnd)
        .Op("CallAd", &LogoAnim::CallAd)
        .OnReset(&LogoAnim::ResetStatics);
}

void LogoAnim::ResetStatics() {
    OnAnimDone = false;
}

void LogoAnim::Awake() {
    if (!OnAnimDone) return;
    frontend::ActivateSlideIn(tweenObjects, "LogoAnim");
    frontend::HideOverlay(*this);
}

void LogoAnim::OnAnimEnd() {
    frontend::ActivateSlideIn(tweenObjects, "LogoAnim");
    OnAnimDone = true;
    frontend::HideOverlay(*this);
}

}  // namespace hh
