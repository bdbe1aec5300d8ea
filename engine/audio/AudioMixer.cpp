#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace hh {
namespace {

// How far the game's playhead may stray from where its last snapshot and the clock put it before
// it counts as moved. The game computes both from the same doubles, so a real difference is a
// jump; this only absorbs rounding (and the wrap of a looping playhead).
constexpr double kJumpSeconds = 1e-3;

}  // namespace

double MixVoice(const AudioVoice& voice, double playhead, int deviceRate, std::span<float> out) {
    const AudioClip* clip = voice.clip.get();
    if (!clip || deviceRate <= 0 || clip->sampleFrames() == 0) return playhead;
    const double rate = clip->frequency();
    const double step = rate * std::abs(static_cast<double>(voice.pitch)) / deviceRate;
    if (step == 0) return playhead;

    const std::vector<float>& samples = clip->samples();
    const std::size_t frames = clip->sampleFrames();
    const auto channels = static_cast<std::size_t>(clip->channels());
    const std::size_t right = std::min<std::size_t>(1, channels - 1);
    const double end = static_cast<double>(frames);

    double pos = std::max(0.0, playhead * rate);  // in clip frames
    if (voice.loop) pos = std::fmod(pos, end);
    const std::size_t outFrames = out.size() / 2;
    for (std::size_t k = 0; k < outFrames; ++k) {
        if (pos >= end) {
            if (!voice.loop) break;
            pos = std::fmod(pos, end);
        }
        const auto i = static_cast<std::size_t>(pos);
        const auto f = static_cast<float>(pos - static_cast<double>(i));
        // Past the last frame the sound goes on into its start when it loops, into silence when not.
        const std::size_t next = i + 1 < frames ? i + 1 : 0;
        const bool hasNext = i + 1 < frames || voice.loop;
        auto at = [&](std::size_t channel) {
            const float a = samples[i * channels + channel];
            const float b = hasNext ? samples[next * channels + channel] : 0.0f;
            return voice.volume * (a + (b - a) * f);
        };
        out[2 * k] += at(0);
        out[2 * k + 1] += at(right);
        pos += step;
    }
    if (voice.loop && pos >= end) pos = std::fmod(pos, end);
    return pos / rate;
}

void ClampSamples(std::span<float> out) {
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
}

AudioMixer::AudioMixer(int deviceRate) : deviceRate_(std::max(1, deviceRate)) {}

bool AudioMixer::Jumped(const AudioVoice& before, const AudioVoice& now, double elapsed) const {
    // The game advances a playhead over an interval at the pitch it has at the interval's end.
    const double expected = before.time + elapsed * std::abs(static_cast<double>(now.pitch));
    double gap = std::abs(now.time - expected);
    const double length = now.clip->lengthSeconds();
    if (now.loop && length > 0) {
        gap = std::fmod(gap, length);
        gap = std::min(gap, length - gap);
    }
    return gap > kJumpSeconds;
}

void AudioMixer::Submit(const std::vector<AudioVoice>& voices, double clockSeconds) {
    const double elapsed = clockSeconds - clock_;
    std::vector<Playing> next;
    next.reserve(voices.size());
    for (const AudioVoice& voice : voices) {
        if (!voice.clip) continue;
        Playing p{voice, voice.time, false};
        auto known = std::find_if(playing_.begin(), playing_.end(), [&](const Playing& q) {
            return q.voice.id == voice.id && q.voice.clip == voice.clip;
        });
        if (known != playing_.end() && !Jumped(known->voice, voice, elapsed)) {
            p.playhead = known->playhead;
            p.ended = known->ended;
        }
        next.push_back(std::move(p));
    }
    playing_ = std::move(next);
    clock_ = clockSeconds;
}

void AudioMixer::Render(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (Playing& p : playing_) {
        if (p.ended) continue;
        p.playhead = MixVoice(p.voice, p.playhead, deviceRate_, out);
        p.ended = !p.voice.loop && p.playhead >= p.voice.clip->lengthSeconds();
    }
    ClampSamples(out);
}

std::optional<double> AudioMixer::Playhead(std::uint64_t voiceId) const {
    for (const Playing& p : playing_) {
        if (p.voice.id == voiceId) return p.playhead;
    }
    return std::nullopt;
}

}  // namespace hh
