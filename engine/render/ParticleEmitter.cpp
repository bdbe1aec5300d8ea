/*
 * Simulates particles on the CPU. Each frame Update passes the scaled delta to Simulate, which
 * ages and moves the live particles, drops the expired ones and then, while playing, turns the
 * emission rate into Spawn calls. Emit calls Spawn directly, so it works on a stopped emitter too.
 * Play and Stop leave the live particles alone.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/constants.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderWorld.h"

namespace hh {

void ParticleEmitter::Describe(TypeInfo<ParticleEmitter>& t) {
    t.Field("playOnAwake", &ParticleEmitter::playOnAwake)
        .Field("loop", &ParticleEmitter::loop)
        .Field("duration", &ParticleEmitter::duration)
        .Field("emitting", &ParticleEmitter::emitting)
        .Field("rateOverTime", &ParticleEmitter::rateOverTime)
        .Field("startLifetime", &ParticleEmitter::startLifetime)
        .Field("startSpeed", &ParticleEmitter::startSpeed)
        .Field("startSize", &ParticleEmitter::startSize)
        .Field("startColor", &ParticleEmitter::startColor)
        .Field("maxParticles", &ParticleEmitter::maxParticles)
        .Field("gravityModifier", &ParticleEmitter::gravityModifier)
        .Field("shapeAngle", &ParticleEmitter::shapeAngle)
        .Field("shapeBoxSize", &ParticleEmitter::shapeBoxSize)
        .ReadOnly("isPlaying", &ParticleEmitter::isPlaying)
        .ReadOnly("particleCount", &ParticleEmitter::particleCount)
        .Op("Play", &ParticleEmitter::Play)
        .Op("Stop", &ParticleEmitter::Stop)
        .Op("Clear", &ParticleEmitter::Clear)
        .Op("Emit", &ParticleEmitter::Emit);
}

void ParticleEmitter::OnEnable() {
    gameObject().runtime().Get<RenderWorld>().Add(*this);
    // Disabling does not clear playing_, so an emitter disabled in mid-run carries on with its
    // played time and owed fraction when enabled again.
    if (playOnAwake && !playing_) Play();
}

void ParticleEmitter::OnDisable() {
    gameObject().runtime().Get<RenderWorld>().Remove(*this);
}

void ParticleEmitter::Play() {
    // Only a start from the stopped state resets the clock and the owed fraction; Play on a
    // playing emitter changes nothing.
    if (!playing_) {
        playedSeconds_ = 0;
        owed_ = 0;
    }
    playing_ = true;
}

void ParticleEmitter::Stop() {
    playing_ = false;
}

void ParticleEmitter::Clear() {
    particles_.clear();
}

void ParticleEmitter::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleEmitter::Update() {
    Simulate(Time::deltaTime);
}

void ParticleEmitter::Simulate(float seconds) {
    // The negated test turns away NaN along with zero and negative steps.
    if (!(seconds > 0)) return;
    // Age and move what is alive.
    const Vector3 gravity(0, -9.81f * gravityModifier, 0);
    for (Particle& p : particles_) {
        p.age += seconds;
        // Velocity changes before position (semi-implicit Euler), so the step already moves at the
        // new speed: from rest with gravityModifier 1, a step of 0.1 s gives -0.981 and a drop of
        // 0.0981.
        p.velocity += gravity * seconds;
        p.position += p.velocity * seconds;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    // Release what the rate owes for this stretch of time.
    if (!playing_) return;
    float active = seconds;
    if (!loop) {
        // Only the part of the step that lies within duration emits: with duration 5 and 4.9 s
        // played, a step of 0.3 s releases for 0.1 s and then playing ends.
        active = std::min(seconds, std::max(duration - playedSeconds_, 0.0f));
        playedSeconds_ += seconds;
        if (playedSeconds_ >= duration) playing_ = false;
    }
    // The clock above has already advanced, so a non-looping emitter runs out even while emission
    // is switched off.
    if (!emitting || rateOverTime <= 0) return;
    owed_ += rateOverTime * active;
    // At 10 a second, a step of 0.25 s owes 2.5: two spawn now and 0.5 is carried over. At the
    // particle cap Spawn does nothing but the debt is still paid off, so no backlog bursts out
    // later.
    while (owed_ >= 1) {
        owed_ -= 1;
        Spawn();
    }
}

void ParticleEmitter::Spawn() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    // A direction inside the cone around forward, even over the cone's cap.
    float half = glm::radians(std::clamp(shapeAngle, 0.0f, 180.0f) * 0.5f);
    // shapeAngle is the full opening, so 25 means 12.5 degrees to each side. Drawing the cosine
    // evenly, not the angle, spreads directions evenly over the cap; an even angle would crowd
    // them around the axis.
    float cosTheta = 1 - NextUnit() * (1 - std::cos(half));
    float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
    float phi = glm::two_pi<float>() * NextUnit();
    Vector3 local(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
    Particle p;
    p.position = transform().position();
    if (shapeBoxSize != Vector3(0)) {
        const Vector3 unit(NextUnit() - 0.5f, NextUnit() - 0.5f, NextUnit() - 0.5f);
        p.position += transform().rotation() * (unit * shapeBoxSize);
    }
    p.velocity = transform().rotation() * local * startSpeed;
    p.color = startColor;
    p.size = startSize;
    p.lifetime = std::max(startLifetime, 1e-3f);
    particles_.push_back(p);
}

float ParticleEmitter::NextUnit() {
    // Seeded by the object's path so that a run repeats exactly; never 0, which xorshift cannot leave.
    if (rng_ == 0) rng_ = static_cast<std::uint32_t>(std::hash<std::string>{}(gameObject().Path())) | 1u;
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits divided by 2^24 fit a float exactly, so the result cannot round up to 1.
    return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

}  // namespace hh
