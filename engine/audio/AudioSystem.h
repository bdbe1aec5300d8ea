#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

namespace hh {

class AudioSource;

// The runtime's sound: the audio clock, the sources that are playing and the device they are
// heard through (silent until another is set). Once a frame, in the render phase, it ends the
// voices that have run out and hands the rest to the device.
//
// The clock runs on unscaled time, so sound goes on while the time scale is 0: it advances by
// each frame's unscaled length, kept in double precision, from the first time it is read in a
// frame. A source started in frame N has played k frames' unscaled time in frame N + k.
class AudioSystem final : public Subsystem {
public:
    explicit AudioSystem(Runtime& runtime);
    ~AudioSystem() override;

    void SetDevice(std::unique_ptr<AudioDevice> device);

    // Scales every voice handed to the device (the player's master volume), 0..1; the sources'
    // own volumes and Voices() are left as the game set them.
    float masterVolume = 1;
    [[nodiscard]] AudioDevice& device() { return *device_; }

    // Unscaled seconds on the audio clock.
    double clock();
    // Every voice playing now: sources in the order they started playing, each source's clip
    // before its one-shots.
    std::vector<AudioVoice> Voices();

    // A source that has begun playing; sources stay listed while they have voices.
    void Track(AudioSource& source);
    std::uint64_t NewVoiceId() { return nextVoiceId_++; }

    // Ends what has run out and hands the voices to the device; the runtime calls it.
    void Run();

private:
    Runtime& runtime_;
    int systemId_ = 0;
    std::unique_ptr<AudioDevice> device_;
    std::vector<Ref<AudioSource>> sources_;
    double clock_ = 0;
    int clockFrame_ = 0;
    std::uint64_t nextVoiceId_ = 1;
};

}  // namespace hh
