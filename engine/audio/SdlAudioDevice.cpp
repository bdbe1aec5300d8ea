#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <span>

#include "engine/audio/AudioMixer.h"

namespace hh {
namespace {

constexpr int kFrequency = 44100;
// About 23 ms at 44100 Hz: short enough that a sound starts within a frame or two of its Play.
constexpr Uint16 kBufferFrames = 1024;

}  // namespace

// What the game thread and SDL's audio thread share.
struct SdlAudioDevice::Shared {
    // The only lock in the engine: everything else runs on the game thread. Submit holds it while
    // the mixer takes a snapshot, the audio callback while it renders one buffer.
    std::mutex mutex;
    AudioMixer mixer{kFrequency};
    std::uint64_t framesMixed = 0;
    float lastPeak = 0;
};

void SdlAudioDevice::FillBuffer(void* userdata, std::uint8_t* stream, int bytes) {
    auto& shared = *static_cast<Shared*>(userdata);
    // SDL hands over its own float buffer: the format was fixed at open, without changes allowed.
    std::span<float> out(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float));
    std::lock_guard lock(shared.mutex);
    shared.mixer.Render(out);
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::abs(s));
    shared.lastPeak = peak;
    shared.framesMixed += out.size() / 2;
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& error) {
    // SDL counts subsystem initialisations, so this sits beside a window's own SDL_Init.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    auto shared = std::make_unique<Shared>();
    SDL_AudioSpec wanted{};
    wanted.freq = kFrequency;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = kBufferFrames;
    wanted.callback = FillBuffer;
    wanted.userdata = shared.get();
    SDL_AudioSpec obtained{};
    // Any rate will do, since the mixer resamples; SDL converts format and channels for us.
    const SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The device opens paused, so the callback cannot be running yet.
    shared->mixer = AudioMixer(obtained.freq);
    const char* driver = SDL_GetCurrentAudioDriver();
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(std::move(shared), id, obtained.freq,
                                                              std::string("sdl ") + (driver ? driver : "")));
    SDL_PauseAudioDevice(id, 0);
    return device;
}

SdlAudioDevice::SdlAudioDevice(std::unique_ptr<Shared> shared, std::uint32_t deviceId, int frequency,
                               std::string name)
    : shared_(std::move(shared)), deviceId_(deviceId), frequency_(frequency), name_(std::move(name)) {}

SdlAudioDevice::~SdlAudioDevice() {
    // Waits for the audio thread to end, so the callback never sees `shared_` freed.
    SDL_CloseAudioDevice(deviceId_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Submit(const std::vector<AudioVoice>& voices, double clockSeconds) {
    std::lock_guard lock(shared_->mutex);
    shared_->mixer.Submit(voices, clockSeconds);
}

std::uint64_t SdlAudioDevice::framesMixed() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->framesMixed;
}

float SdlAudioDevice::lastPeak() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->lastPeak;
}

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(std::string& error) {
    return SdlAudioDevice::Open(error);
}

}  // namespace hh
