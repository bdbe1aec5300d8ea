#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {
template <class T>
class TypeInfo;
class SceneObject;
}  // namespace hh

namespace hh::app {

// Part of the program's headless demo: when it starts, counts down from `from` in the log, one
// number every `stepSeconds` of scaled time, then logs "Countdown: go" and activates `target`.
// A timed routine in its plainest form; it needs nothing else on its object.
class DemoCountdown : public Component {
public:
    static void Describe(TypeInfo<DemoCountdown>& t);

    int from = 3;
    float stepSeconds = 1;
    Ref<SceneObject> target;  // optional

    void Start() override;

private:
    Routine CountDown();
};

}  // namespace hh::app
