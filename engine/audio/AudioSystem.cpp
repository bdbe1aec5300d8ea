/*
 * Keeps the audio clock and the list of sources that have voices, and once a frame passes those
 * voices to the device. Sources enter the list through Track when a voice starts and leave it in
 * Run once nothing is left to play; a paused source stays but adds no voices.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"

namespace hh {

AudioSystem::AudioSystem(Runtime& runtime)
    : runtime_(runtime),
      device_(std::make_unique<SilentAudioDevice>()),
      clock_(Time::unscaledTime),
      clockFrame_(Time::frameCount) {
    systemId_ = runtime_.AddSystem(FramePhase::Render, [this] { Run(); });
}

AudioSystem::~AudioSystem() {
    runtime_.RemoveSystem(systemId_);
}

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
    // A null device falls back to the silent one, so Run can submit without a check.
    device_ = device ? std::move(device) : std::make_unique<SilentAudioDevice>();
}

double AudioSystem::clock() {
    // Run reads the clock every frame, so no frame goes uncounted.
    if (Time::frameCount != clockFrame_) {
        // Added once per frame number, so repeated calls within a frame agree.
        clock_ += Time::unscaledDeltaTime;
        clockFrame_ = Time::frameCount;
    }
    return clock_;
}

void AudioSystem::Track(AudioSource& source) {
    if (source.tracked_) return;
    source.tracked_ = true;
    sources_.emplace_back(&source);
}

std::vector<AudioVoice> AudioSystem::Voices() {
    const double now = clock();
    std::vector<AudioVoice> voices;
    for (auto& ref : sources_) {
        AudioSource* s = ref.Get();
        if (s && s->Settle(now)) s->AppendVoices(voices);
    }
    return voices;
}

void AudioSystem::Run() {
    const double now = clock();
    std::erase_if(sources_, [now](Ref<AudioSource>& ref) {
        AudioSource* s = ref.Get();
        if (!s) return true;
        if (s->Settle(now)) return false;
        s->tracked_ = false;
        return true;
    });
    std::vector<AudioVoice> voices;
    // The pass above removed the dead references, so Get needs no check here.
    for (auto& ref : sources_) ref.Get()->AppendVoices(voices);
    const float master = std::clamp(masterVolume, 0.0f, 1.0f);
    if (master < 1)
        for (AudioVoice& v : voices) v.volume *= master;
    device_->Submit(voices, now);
}

}  // namespace hh
