#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Value.h"

namespace hh {

// A sound in memory: float samples in -1..1, channels interleaved. Loaded from a WAV file (PCM,
// 8 or 16 bits, mono or stereo) or synthesised from a small JSON description, so that content
// needs no recorded sounds; docs/animation-audio.md describes both. A synthesised clip knows its
// length at once and makes its samples when they are first asked for, so that loading a scene
// with many sounds does not wait for the ones it never plays.
class AudioClip final : public Asset {
public:
    // `samples` holds whole frames of `channels` (1 or more) samples; `frequency` > 0.
    AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);
    // `frames` mono frames that `make` returns (exactly that many) when first needed.
    AudioClip(std::string name, std::size_t frames, int frequency, std::function<std::vector<float>()> make);

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] float length() const { return static_cast<float>(lengthSeconds()); }  // seconds
    [[nodiscard]] double lengthSeconds() const {
        return static_cast<double>(sampleFrames()) / static_cast<double>(frequency_);
    }
    [[nodiscard]] int frequency() const { return frequency_; }  // sample frames per second
    [[nodiscard]] int channels() const { return channels_; }
    [[nodiscard]] std::size_t sampleFrames() const { return frames_; }
    // Safe to call from any thread (the mixer's too).
    [[nodiscard]] const std::vector<float>& samples() const;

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
    mutable std::vector<float> samples_;
    mutable std::function<std::vector<float>()> make_;  // until the samples are made
    mutable std::once_flag made_;
    std::size_t frames_ = 0;
    int channels_ = 1;
    int frequency_ = 1;
};

}  // namespace hh
