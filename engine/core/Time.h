#pragma once

namespace hh {

// The game's clock, as game code reads it. The runtime writes it at the start of every frame;
// game code sets `timeScale` (0 stops scaled time, fixed steps, scaled waits and scheduled calls;
// real-time waits and audio go on).
struct Time {
    static inline float time = 0;          // scaled seconds since the runtime started
    static inline float deltaTime = 0;     // scaled length of this frame (of the step, in FixedUpdate)
    static inline float unscaledTime = 0;  // unscaled seconds, each frame capped at maxDeltaTime
    static inline float unscaledDeltaTime = 0;
    static inline float realtimeSinceStartup = 0;  // uncapped real seconds
    static inline float fixedDeltaTime = 0.02f;
    static inline float fixedTime = 0;
    static inline float timeScale = 1;
    static inline int frameCount = 0;
    static constexpr float maxDeltaTime = 1.0f / 3.0f;

    static void Reset() {
        time = deltaTime = unscaledTime = unscaledDeltaTime = realtimeSinceStartup = fixedTime = 0;
        fixedDeltaTime = 0.02f;
        timeScale = 1;
        frameCount = 0;
    }
};

}  // namespace hh
