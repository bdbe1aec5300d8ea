#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/AnimationClipAsset.h"
#include "engine/core/Component.h"

namespace hh {

template <class T>
class TypeInfo;

// Plays named clips that key properties of its object and its children over time (a light's
// intensity, an object's active flag, a renderer's visibility) and call operations at their
// events. One clip plays at a time: playing one stops the others. A clip that does not loop
// stops at its end, its last values applied, and is rewound. It advances in the animation phase
// by the frame's scaled time (unscaled with `unscaledTime`); disabling it pauses it.
class ClipAnimation final : public Component {
public:
    static void Describe(TypeInfo<ClipAnimation>& t);

    std::vector<std::shared_ptr<AnimationClipAsset>> clips;  // the first is the default clip
    bool playAutomatically = false;                          // plays the default clip when enabled
    bool unscaledTime = false;

    // Plays the clip from its start, or goes on if it is already playing, and applies its values
    // at once. False (and a log line) when there is no clip of that name.
    bool Play(const std::string& name);
    bool Play();
    // Back to the start; a playing clip goes on playing from there.
    void Rewind(const std::string& name);
    void Rewind();
    // Stops and rewinds.
    void Stop(const std::string& name);
    void Stop();
    [[nodiscard]] bool isPlaying(const std::string& name) const;
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] float time(const std::string& name) const;  // seconds into the clip

    void OnEnable() override;

    // One animation step; the animation system calls it once a frame.
    void Advance(float frameSeconds);

private:
    friend class AnimationSystem;

    struct Playback {
        std::shared_ptr<AnimationClipAsset> clip;
        double time = 0;
        bool playing = false;
        bool entered = true;  // no step since it started or was rewound
    };

    [[nodiscard]] std::shared_ptr<AnimationClipAsset> FindClip(const std::string& name) const;
    void Apply(const AnimationClipAsset& clip, double time);
    void WarnOnce(const std::string& key, const std::string& line);

    std::map<std::string, Playback, std::less<>> playbacks_;
    std::set<std::string> warned_;
    bool listed_ = false;
};

}  // namespace hh
