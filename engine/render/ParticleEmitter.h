#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Types.h"

namespace hh {

// One live particle, in world space.
struct Particle {
    Vector3 position{0};
    Vector3 velocity{0};
    Color color;
    float size = 1;
    float age = 0;
    float lifetime = 1;
};

// A simple particle system (rain, exhaust, sparks): while playing and `emitting`, it releases
// `rateOverTime` particles a second from its object's position, each flying along the object's
// forward within a cone of `shapeAngle` degrees at `startSpeed`, pulled down by gravity ×
// `gravityModifier` (from a point, or anywhere in `shapeBoxSize`), and gone after `startLifetime` seconds. It
// simulates on the CPU every frame on scaled time (so it freezes at time scale 0); the renderer draws the
// particles as camera-facing quads of their size and colour.
//
// `isPlaying` is true from Play until it has been stopped and its last particle has died. A
// non-looping emitter stops by itself after `duration` seconds. Its random numbers come from a
// generator of its own, so emitters never change the game's random sequence.
class ParticleEmitter : public Component {
public:
    static void Describe(TypeInfo<ParticleEmitter>& t);

    bool playOnAwake = true;  // starts whenever it is enabled
    bool loop = true;
    float duration = 5;
    bool emitting = true;  // the emission switch; off, a playing emitter only ages its particles
    float rateOverTime = 10;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor{1, 1, 1, 1};
    int maxParticles = 1000;
    float gravityModifier = 0;
    float shapeAngle = 25;
    // Releases from anywhere in a box of this size (metres, along the object's own axes) centred
    // on the object, instead of from its position alone: rain over an area.
    Vector3 shapeBoxSize{0};

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Play();
    // No new particles; those alive fly on until they die.
    void Stop();
    // Removes every particle.
    void Clear();
    // Releases `count` particles at once (up to maxParticles), playing or not.
    void Emit(int count);
    // Runs the simulation forward by `seconds` (Update does this with the frame's scaled delta).
    void Simulate(float seconds);

    [[nodiscard]] bool isPlaying() const { return playing_ || !particles_.empty(); }
    [[nodiscard]] bool isEmitting() const { return playing_ && emitting; }
    [[nodiscard]] int particleCount() const { return static_cast<int>(particles_.size()); }
    [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }

private:
    void Spawn();
    float NextUnit();  // in [0, 1)

    std::vector<Particle> particles_;
    bool playing_ = false;
    float playedSeconds_ = 0;
    float owed_ = 0;  // fractions of a particle carried to the next frame
    std::uint32_t rng_ = 0;
};

}  // namespace hh
