#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class TypeInfo;

// When it starts, steps the UIImage on its own object from transparent to opaque black in tenths,
// one step every 0.06 s of scaled time, then stops game time (time scale 0): whoever comes next
// must start it again. Runs once.
class IncreaseAlpha : public Component {
public:
    static void Describe(TypeInfo<IncreaseAlpha>& t);

    static constexpr float kStepSeconds = 0.06f;

    void Start() override;

private:
    Routine StartFading();
};

}  // namespace hh
