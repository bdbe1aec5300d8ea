#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace hh {

// Sound through SDL2: SDL's audio thread pulls stereo float frames from an AudioMixer fed with
// the voices the audio system submits once a frame. The mixer renders each voice on from its own
// playhead between frames; when a source plays and stops stays the audio system's decision, so
// the game's timing is the same as with the silent device. Closing the device (destroying it)
// stops the audio thread before anything it uses goes away.
//
// SDL's dummy driver (SDL_AUDIODRIVER=dummy) opens one device at a time.
class SdlAudioDevice final : public AudioDevice {
public:
    // Opens the default output at 44100 Hz stereo float, or at the rate the driver prefers; null
    // with `error` (SDL's reason) when there is no audio driver or device.
    static std::unique_ptr<SdlAudioDevice> Open(std::string& error);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // "sdl " and the driver's name.
    [[nodiscard]] std::string_view name() const override { return name_; }
    void Submit(const std::vector<AudioVoice>& voices, double clockSeconds) override;

    // Output frames a second.
    [[nodiscard]] int frequency() const { return frequency_; }
    // Frames handed to SDL so far, and the largest |sample| of the last buffer: a level meter
    // for debug displays, and a way to tell that sound is flowing.
    [[nodiscard]] std::uint64_t framesMixed() const;
    [[nodiscard]] float lastPeak() const;

private:
    struct Shared;

    // SDL's audio callback, on SDL's thread.
    static void FillBuffer(void* shared, std::uint8_t* stream, int bytes);

    SdlAudioDevice(std::unique_ptr<Shared> shared, std::uint32_t deviceId, int frequency, std::string name);

    std::unique_ptr<Shared> shared_;
    std::uint32_t deviceId_;
    int frequency_;
    std::string name_;
};

// The SDL device as an AudioDevice, for the program to set on the audio system when sound is
// wanted (falling back to the silent device when this answers null).
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(std::string& error);

}  // namespace hh
