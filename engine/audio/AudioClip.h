#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Value.h"

namespace hh {

// A sound in memory: float samples in -1..1, channels interleaved. Loaded from a WAV file (PCM,
// 8 or 16 bits, mono or stereo) or synthesised from a small JSON description, so that content
// needs no recorded sounds; docs/animation-audio.md describes both.
class AudioClip final : public Asset {
public:
    // `samples` holds whole frames of `channels` (1 or more) samples; `frequency` > 0.
    AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] float length() const { return static_cast<float>(lengthSeconds()); }  // seconds
    [[nodiscard]] double lengthSeconds() const {
        return static_cast<double>(sampleFrames()) / static_cast<double>(frequency_);
    }
    [[nodiscard]] int frequency() const { return frequency_; }  // sample frames per second
    [[nodiscard]] int channels() const { return channels_; }
    [[nodiscard]] std::size_t sampleFrames() const {
        return samples_.size() / static_cast<std::size_t>(channels_);
    }
    [[nodiscard]] const std::vector<float>& samples() const { return samples_; }

    // Null with `error` when the bytes are not a WAV file this reads; never reads past them.
    static std::shared_ptr<AudioClip> FromWav(std::span<const std::uint8_t> bytes, std::string name,
                                              std::string& error);
    // {"synth": {...}}; null with `error` naming the offending key when the description is bad.
    static std::shared_ptr<AudioClip> FromSynth(const Json& description, std::string name,
                                                std::string& error);
    // A ".wav" or ".json" file, by its extension.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& fullPath, std::string& error);

private:
    std::string name_;
    std::vector<float> samples_;
    int channels_ = 1;
    int frequency_ = 1;
};

}  // namespace hh
