#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace hh {

// Adds one voice to `out` (interleaved stereo frames at `deviceRate` frames a second), starting
// `playhead` seconds into its clip, and answers the playhead after the last frame. The clip is
// resampled by linear interpolation, moving |pitch| × clip rate / device rate clip frames per
// output frame; a mono clip feeds both sides, a clip of more than two channels its first two.
// A looping voice wraps (the answer stays within one pass); one that does not loop stops at the
// clip's end, leaving the rest of `out` as it was, and answers a playhead at or past the end.
// At pitch 0 the playhead stands still and nothing is added: a held sample would only be a DC
// offset.
[[nodiscard]] double MixVoice(const AudioVoice& voice, double playhead, int deviceRate, std::span<float> out);

// The sums of several voices stay within -1..1.
void ClampSamples(std::span<float> out);

// The mixing of a real-time device, apart from the device so that it can be tested without one.
// It keeps the game's latest voices and, for each, a playhead of its own that advances by the
// frames it renders, so that sound runs on smoothly between the game's frames. It follows the
// game's playhead only when that jumps: a voice seen for the first time (a new `Play` is a new
// voice id) starts at the game's playhead, and so does one whose playhead is not where the
// previous snapshot and the clock's advance put it (`SetTime`). Whether a voice still plays is
// the game's call: a voice missing from a snapshot falls silent, and a voice that reaches its
// end here stays silent until the game drops it or moves its playhead.
//
// Not thread-safe: the device that owns it serialises Submit and Render.
class AudioMixer {
public:
    // `deviceRate`: output frames a second, > 0.
    explicit AudioMixer(int deviceRate);

    [[nodiscard]] int deviceRate() const { return deviceRate_; }

    // The game's voices as read at `clockSeconds` on its audio clock.
    void Submit(const std::vector<AudioVoice>& voices, double clockSeconds);
    // Fills `out` (two floats a frame) with the mix, clamped, and advances the playheads.
    void Render(std::span<float> out);

    // The mixer's own playhead of a voice it holds, in seconds into the clip.
    [[nodiscard]] std::optional<double> Playhead(std::uint64_t voiceId) const;

private:
    struct Playing {
        AudioVoice voice;     // as the game last sent it
        double playhead = 0;  // the mixer's own
        bool ended = false;   // a voice that does not loop has played to its end here
    };

    [[nodiscard]] bool Jumped(const AudioVoice& before, const AudioVoice& now, double elapsed) const;

    int deviceRate_;
    std::vector<Playing> playing_;
    double clock_ = 0;  // of the last snapshot
};

}  // namespace hh
