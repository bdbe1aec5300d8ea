#include "game/frontend/PolicyBtnScript.h"

#include "engine/core/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "game/frontend/FrontendSteps.h"

namespace hh {

void PolicyBtnScript::Describe(TypeInfo<PolicyBtnScript>& t) {
    t.Op("BtnClicked", &PolicyBtnScript::BtnClicked);
}

void PolicyBtnScript::BtnClicked() {
    Application::OpenWebPage(frontend::WebAddress("privacyPolicy"));
}

}  // namespace hh
