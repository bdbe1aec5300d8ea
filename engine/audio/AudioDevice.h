#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace hh {

class AudioClip;

// One sound playing, as a mixer needs it.
struct AudioVoice {
    std::uint64_t id = 0;  // stays the same while it plays, for a mixer's own per-voice state
    std::shared_ptr<const AudioClip> clip;
    double time = 0;   // playhead: seconds into the clip
    float volume = 1;  // 0..1: the source's volume × a one-shot's scale
    float pitch = 1;   // playback rate; the playhead moves by |pitch| × unscaled seconds
    bool loop = false;
};

// Where sound goes. The audio system hands it the playing voices once a frame with the audio
// clock they were read at; a device that mixes in real time (SDL2) renders them on from their
// playheads, the silent device only keeps them. The timing of every source is the same with
// any device: it is the audio system's, not the device's.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    [[nodiscard]] virtual std::string_view name() const = 0;
    virtual void Submit(const std::vector<AudioVoice>& voices, double clockSeconds) = 0;
};

// The device of headless runs and of machines without sound.
class SilentAudioDevice final : public AudioDevice {
public:
    [[nodiscard]] std::string_view name() const override { return "silent"; }
    void Submit(const std::vector<AudioVoice>& voices, double clockSeconds) override {
        voices_ = voices;
        clock_ = clockSeconds;
    }
    [[nodiscard]] const std::vector<AudioVoice>& lastVoices() const { return voices_; }
    [[nodiscard]] double lastClock() const { return clock_; }

private:
    std::vector<AudioVoice> voices_;
    double clock_ = 0;
};

}  // namespace hh
