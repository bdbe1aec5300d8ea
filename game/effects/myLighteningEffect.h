#pragma once

#include "game/effects/LightningBolt.h"

namespace hh {

// The storm's usual bolt (see LightningBolt). Its spot light is optional: when `mySpotLight` is
// set it flashes through the clip "light_intensityPoint", otherwise only the main light, the bolt
// and the sky flash. The story cutscene moves these bolts over to its car (`playerObj`).
class myLighteningEffect final : public LightningBolt {
public:
    static void Describe(TypeInfo<myLighteningEffect>& t) { DescribeBolt(t); }

private:
    void FlashSpotLight() override;
};

}  // namespace hh
