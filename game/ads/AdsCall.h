#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

// Lets a scene's buttons and animation events ask the advertising manager for an interstitial,
// a banner or a large banner by ad scene number. It does nothing by itself; with no manager
// alive its calls do nothing.
class AdsCall : public Component {
public:
    static void Describe(TypeInfo<AdsCall>& t);

    void Addscall(int ad);
    void AddsBanner(int ad);
    void BigBannerCall(int ad);
};

}  // namespace hh
