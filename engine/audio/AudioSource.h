#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"

namespace hh {

class AudioSystem;
template <class T>
class TypeInfo;

// Plays a clip on its object. It plays on unscaled time, so it keeps going while the time scale
// is 0: `isPlaying` is true exactly while the clip has time left, its length / |pitch| of
// unscaled seconds after `Play`, and for ever when it loops. A disabled source (or one on an
// inactive object) is silent: disabling it stops it, and it does not start while disabled.
// `playOnAwake` plays the clip each time the source is enabled. Changing `clip` while it plays
// takes effect at the next `Play`.
class AudioSource final : public Component {
public:
    static void Describe(TypeInfo<AudioSource>& t);

    std::shared_ptr<AudioClip> clip;
    float volume = 1;  // 0..1
    // 0..1: the player's setting for this kind of sound (the music's volume), on top of `volume`,
    // so that a setting keeps the balance the content gave the sounds.
    float mixVolume = 1;
    float pitch = 1;  // playback rate
    bool loop = false;
    bool playOnAwake = false;

    // Plays `clip` from its start, also when it was already playing.
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // Plays `other` once beside the clip, at `volume` × `volumeScale`, without stopping anything.
    void PlayOneShot(std::shared_ptr<AudioClip> other, float volumeScale = 1);

    // The clip or a one-shot has time left (and the source is not paused).
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] bool isPaused() const { return paused_; }
    // Seconds into the clip; 0 when it is not playing.
    [[nodiscard]] float time() const;
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;

    struct Voice {
        std::uint64_t id = 0;
        std::shared_ptr<const AudioClip> clip;
        double playhead = 0;  // seconds into the clip at `since`
        double since = 0;     // the audio clock then
        float volumeScale = 1;
    };

    [[nodiscard]] AudioSystem& system() const;
    [[nodiscard]] double PlayheadAt(const Voice& v, double now) const;
    [[nodiscard]] bool RunOut(const Voice& v, double now, bool loops) const;
    [[nodiscard]] bool CanPlay(const char* what) const;
    void Start(Voice& v);
    // Brings the playheads up to `now` and drops the voices that have run out; true when any
    // is left.
    bool Settle(double now);
    void AppendVoices(std::vector<AudioVoice>& out) const;

    // For data, where operations take one argument.
    void PlayOneShotOp(std::shared_ptr<AudioClip> other) { PlayOneShot(std::move(other)); }

    std::optional<Voice> main_;
    std::vector<Voice> oneShots_;
    bool paused_ = false;
    bool tracked_ = false;  // in the audio system's list
};

}  // namespace hh
