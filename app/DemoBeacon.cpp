/*
 * Logs a fixed number of blinks at a steady interval: enabling resets the count and schedules
 * Blink by name, and Blink cancels its own schedule at the last one.
 */
#include "app/DemoBeacon.h"

#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace hh::app {

void DemoBeacon::Describe(TypeInfo<DemoBeacon>& t) {
    t.Field("repeatSeconds", &DemoBeacon::repeatSeconds)
        .Field("blinks", &DemoBeacon::blinks)
        .Op("Blink", &DemoBeacon::Blink);
}

void DemoBeacon::OnEnable() {
    Log("Beacon " + gameObject().name + ": on");
    blinked_ = 0;
    // With `blinks` at 0 or below nothing is scheduled; otherwise the first blink comes after one
    // full interval, not at once.
    if (blinks > 0) InvokeRepeating("Blink", repeatSeconds, repeatSeconds);
}

void DemoBeacon::OnDisable() {
    CancelInvoke("Blink");
}

void DemoBeacon::Blink() {
    ++blinked_;
    char line[96];
    std::snprintf(line, sizeof line, ": blink %d at %.2f s", blinked_, Time::time);
    Log("Beacon " + gameObject().name + line);
    if (blinked_ >= blinks) {
        CancelInvoke("Blink");
        Log("Beacon " + gameObject().name + ": done");
    }
}

}  // namespace hh::app
