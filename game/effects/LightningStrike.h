#pragma once

#include "game/effects/LightningBolt.h"

namespace hh {

// The twin of myLighteningEffect (see LightningBolt): its spot light is required and flashes
// through the same clip as the main light, "light_intensity". Without one, the strike stops at
// the spot light (logged as the missing reference), after the main light has flashed.
class LightningStrike final : public LightningBolt {
public:
    static void Describe(TypeInfo<LightningStrike>& t) { DescribeBolt(t); }

private:
    void FlashSpotLight() override;
};

}  // namespace hh
