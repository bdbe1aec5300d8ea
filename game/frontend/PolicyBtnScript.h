#pragma once

#include "engine/core/Component.h"

namespace hh {

template <class T>
class TypeInfo;

// The privacy-policy button: opens the policy page (the build setting "urls/privacyPolicy") in the
// browser. Bound to the button's click in the scene.
class PolicyBtnScript : public Component {
public:
    static void Describe(TypeInfo<PolicyBtnScript>& t);

    void BtnClicked();
};

}  // namespace hh
