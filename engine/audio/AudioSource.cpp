/*
 * Times the sounds of a source without counting frames: a voice stores a playhead and the clock
 * reading it belongs to, and its position now is worked out from the two. Starting a voice
 * registers the source with the audio system, which then settles it each frame and collects its
 * voices for the device. The main clip and the one-shots share one pause flag and one pitch.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace hh {
namespace {

// A playhead within a microsecond of the end has reached it, so that float frame lengths summed
// on a double clock end a clip in the frame its length says.
constexpr double kEndEpsilon = 1e-6;

}  // namespace

void AudioSource::Describe(TypeInfo<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("mixVolume", &AudioSource::mixVolume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .ReadOnly("isPlaying", &AudioSource::isPlaying)
        .Property("time", &AudioSource::time, &AudioSource::SetTime)
        .Op("Play", &AudioSource::Play)
        .Op("Stop", &AudioSource::Stop)
        .Op("Pause", &AudioSource::Pause)
        .Op("UnPause", &AudioSource::UnPause)
        .Op("PlayOneShot", &AudioSource::PlayOneShotOp);
}

AudioSystem& AudioSource::system() const {
    return gameObject().runtime().Get<AudioSystem>();
}

// With playhead 1.0 taken at clock 10, pitch -2 and now 10.5, the answer is 1 + 0.5 * 2 = 2: a
// negative pitch still moves forward. The current pitch is applied to the whole span since
// `since`.
double AudioSource::PlayheadAt(const Voice& v, double now) const {
    if (paused_) return v.playhead;
    return v.playhead + (now - v.since) * std::abs(static_cast<double>(pitch));
}

bool AudioSource::RunOut(const Voice& v, double now, bool loops) const {
    return !loops && PlayheadAt(v, now) >= v.clip->lengthSeconds() - kEndEpsilon;
}

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Log("AudioSource on " + gameObject().Path() + ": " + what + " ignored, the source is disabled");
    return false;
}

// The fresh id makes a mixer treat a replay as a new voice and start it at the game's playhead,
// not carry on from its own.
void AudioSource::Start(Voice& v) {
    AudioSystem& audio = system();
    v.id = audio.NewVoiceId();
    v.since = audio.clock();
    audio.Track(*this);
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    // Cleared before the clip is checked, so Play without a clip still ends the one that was
    // playing. One-shots go on.
    main_.reset();
    paused_ = false;
    if (!clip) return;
    Voice v;
    v.clip = clip;
    Start(v);
    main_ = std::move(v);
}

// The source stays in the system's list until the next Run finds no voices left and takes it out.
void AudioSource::Stop() {
    main_.reset();
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::Pause() {
    if (paused_ || (!main_ && oneShots_.empty())) return;
    // Must come before the flag is set: once paused, PlayheadAt answers the stored playhead and
    // the time since it was taken would be lost.
    Settle(system().clock());
    paused_ = true;
}

void AudioSource::UnPause() {
    if (!paused_) return;
    const double now = system().clock();
    // Restarting the span here keeps the paused seconds out of the playhead.
    if (main_) main_->since = now;
    for (Voice& v : oneShots_) v.since = now;
    paused_ = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> other, float volumeScale) {
    if (!CanPlay("PlayOneShot") || !other) return;
    Voice v;
    v.clip = std::move(other);
    v.volumeScale = std::max(0.0f, volumeScale);
    Start(v);
    oneShots_.push_back(std::move(v));
}

bool AudioSource::isPlaying() const {
    if (paused_ || !isActiveAndEnabled() || (!main_ && oneShots_.empty())) return false;
    const double now = system().clock();
    if (main_ && !RunOut(*main_, now, loop)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [&](const Voice& v) { return !RunOut(v, now, false); });
}

float AudioSource::time() const {
    if (!main_) return 0;
    const double now = system().clock();
    if (RunOut(*main_, now, loop)) return 0;
    const double length = main_->clip->lengthSeconds();
    const double t = PlayheadAt(*main_, now);
    // A loop of 2 seconds that has run for 5 answers 1.
    return static_cast<float>(loop && length > 0 ? std::fmod(t, length) : t);
}

void AudioSource::SetTime(float seconds) {
    if (!main_) return;
    const double now = system().clock();
    // Settling may drop a main voice that has run out, hence the second check. The voice keeps its
    // id, so a mixer sees a jump and not a new voice.
    Settle(now);
    if (!main_) return;
    main_->playhead = std::clamp(static_cast<double>(seconds), 0.0, main_->clip->lengthSeconds());
    main_->since = now;
}

// Moving playhead and `since` together fixes the time already played, so a later pitch change
// affects only what follows. Running out is tested before wrapping.
bool AudioSource::Settle(double now) {
    if (main_) {
        if (RunOut(*main_, now, loop)) {
            main_.reset();
        } else {
            const double length = main_->clip->lengthSeconds();
            double t = PlayheadAt(*main_, now);
            // A looping playhead is kept within one pass, so it never loses precision.
            main_->playhead = loop && length > 0 ? std::fmod(t, length) : t;
            main_->since = now;
        }
    }
    std::erase_if(oneShots_, [&](const Voice& v) { return RunOut(v, now, false); });
    for (Voice& v : oneShots_) {
        v.playhead = PlayheadAt(v, now);
        v.since = now;
    }
    return main_ || !oneShots_.empty();
}

// Hands out the stored playheads as they are, so the caller must Settle at the same clock first.
void AudioSource::AppendVoices(std::vector<AudioVoice>& out) const {
    if (paused_) return;
    auto add = [&](const Voice& v, bool loops) {
        AudioVoice voice;
        voice.id = v.id;
        voice.clip = v.clip;
        voice.time = v.playhead;
        // Volume 0.8, mix 0.5 and scale 1.5 give 0.6. The outer clamp lets a scale above 1 lift a
        // quiet source, but not past full volume.
        voice.volume = std::clamp(volume * std::clamp(mixVolume, 0.0f, 1.0f) * v.volumeScale, 0.0f, 1.0f);
        voice.pitch = pitch;
        voice.loop = loops;
        out.push_back(std::move(voice));
    };
    if (main_) add(*main_, loop);
    for (const Voice& v : oneShots_) add(v, false);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace hh
