#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class TypeInfo;

// When it starts, steps the UIImage on its own object from opaque black down to 0.1 alpha in
// tenths, one step every 0.06 s of scaled time; it never reaches 0. Runs once.
class DecreaseAlpha : public Component {
public:
    static void Describe(TypeInfo<DecreaseAlpha>& t);

    static constexpr float kStepSeconds = 0.06f;

    void Start() override;

private:
    Routine StartFading();
};

}  // namespace hh
