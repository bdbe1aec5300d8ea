/*
 * Runs a countdown as a coroutine that Start launches: it logs a number, suspends for one step,
 * and at zero logs the time and activates the optional target.
 */
#include "app/DemoCountdown.h"

#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace hh::app {

void DemoCountdown::Describe(TypeInfo<DemoCountdown>& t) {
    t.Field("from", &DemoCountdown::from)
        .Field("stepSeconds", &DemoCountdown::stepSeconds)
        .Field("target", &DemoCountdown::target);
}

void DemoCountdown::Start() {
    StartRoutine(CountDown());
}

Routine DemoCountdown::CountDown() {
    // With `from` at 3 it logs 3, 2, 1 and waits after each; at 0 it goes straight on.
    for (int n = from; n > 0; --n) {
        Log("Countdown: " + std::to_string(n));
        co_await Seconds{stepSeconds};
    }
    char at[32];
    std::snprintf(at, sizeof at, "%.2f", Time::time);
    Log(std::string("Countdown: go at ") + at + " s");
    if (target) {
        Log("Countdown: switching on " + target->name);
        target->SetActive(true);
    }
}

}  // namespace hh::app
