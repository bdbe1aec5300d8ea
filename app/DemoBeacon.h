#pragma once

#include "engine/core/Component.h"

namespace hh {
template <class T>
class TypeInfo;
}

namespace hh::app {

// Part of the program's headless demo: whenever it is enabled, blinks `blinks` times, one blink
// every `repeatSeconds` of scaled time, each logged with the time it happened. Shows scheduled
// calls by name (`InvokeRepeating("Blink", ...)`) and that an object switched on later gets its
// OnEnable at once.
class DemoBeacon : public Component {
public:
    static void Describe(TypeInfo<DemoBeacon>& t);

    float repeatSeconds = 0.5f;
    int blinks = 3;

    void OnEnable() override;
    void OnDisable() override;
    void Blink();

private:
    int blinked_ = 0;
};

}  // namespace hh::app
