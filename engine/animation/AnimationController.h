#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorControllerAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace hh {

template <class T>
class TypeInfo;

// What one layer plays, as game code asks for it.
struct AnimatorStateInfo {
    int fullPathHash = 0;      // AnimationController::StringToHash("<layer>.<state>"); 0 for none
    int shortNameHash = 0;     // of "<state>"
    float normalizedTime = 0;  // its whole part counts the loops done
    float length = 0;          // seconds of one pass at speed 1
    float speed = 1;
    bool loop = false;

    // Whether it is the state named so, by its own name or its full "<layer>.<state>" name.
    [[nodiscard]] bool IsName(std::string_view name) const;
};

// Plays an animation controller asset on its object. Its parameters steer the transitions
// between states; it advances once a frame in the animation phase by the frame's scaled time ×
// `speed` (unscaled time when `unscaledTime` is set), calls the operations of the states' events
// on the object's components as the clip time passes them, and moves the root: a component of
// the object that overrides `OnAnimatorMove` is called instead, otherwise with `applyRootMotion`
// the object moves by `velocity()`. Parameters are kept by name without an asset too, and so
// are names the asset does not declare, so game code can set and read them back either way.
// Disabling it pauses it where it stands.
class AnimationController final : public Component {
public:
    static void Describe(TypeInfo<AnimationController>& t);
    static constexpr int StringToHash(std::string_view text) { return AnimatorNameHash(text); }

    bool applyRootMotion = false;
    float speed = 1;  // multiplies every state's speed; >= 0
    bool unscaledTime = false;

    [[nodiscard]] std::shared_ptr<AnimatorControllerAsset> controller() const { return asset_; }
    // Starts the asset over from its default states, its parameters at their defaults.
    void SetController(std::shared_ptr<AnimatorControllerAsset> asset);

    // Parameters. A trigger stays set until a transition that tests it is taken, or until reset.
    void SetBool(const std::string& name, bool value);
    [[nodiscard]] bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    [[nodiscard]] float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    [[nodiscard]] int GetInteger(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    [[nodiscard]] bool GetTrigger(const std::string& name) const;

    // States. `stateName` may be the state's own name or "<layer>.<state>".
    void Play(const std::string& stateName, int layer = 0, float normalizedTime = 0);
    void CrossFade(const std::string& stateName, float durationSeconds, int layer = 0);
    [[nodiscard]] int GetCurrentStateNameHash(int layer) const;
    [[nodiscard]] int GetNextStateNameHash(int layer) const;  // 0 when not in transition
    [[nodiscard]] bool IsInTransition(int layer) const;
    [[nodiscard]] AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    [[nodiscard]] AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    [[nodiscard]] std::string GetCurrentStateName(int layer) const;  // empty when none

    // Layers. Layer 0 always counts fully, whatever its weight says.
    [[nodiscard]] int layerCount() const { return static_cast<int>(layers_.size()); }
    [[nodiscard]] int GetLayerIndex(const std::string& name) const;
    [[nodiscard]] float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // The root's motion: the playing states' root velocities (× their speeds and `speed`, blended
    // across a cross-fade, later layers added by weight) turned into world axes. Zero while
    // disabled and after a state that does not loop has run out.
    [[nodiscard]] Vector3 velocity() const;
    // What the root moved by, or would have, in the last animation step.
    [[nodiscard]] Vector3 deltaPosition() const { return deltaPosition_; }

    void OnEnable() override;

    // One animation step; the animation system calls it once a frame.
    void Advance(float frameSeconds);

private:
    friend class AnimationSystem;

    struct Parameter {
        AnimatorParameterType type = AnimatorParameterType::Bool;
        double value = 0;
        bool declared = false;  // by the asset, whose type then holds
    };
    struct StatePlayback {
        int state = -1;
        double time = 0;      // seconds of clip time
        bool entered = true;  // no step since it began
    };
    struct LayerPlayback {
        StatePlayback current;
        StatePlayback next;  // state >= 0 while cross-fading
        double blend = 0;    // 0..1 of the cross-fade done
        double blendSeconds = 0;
        float weight = 1;
    };
    struct Step {
        double from = 0, to = 0;
        bool entered = false;
    };

    void SetParameter(const std::string& name, AnimatorParameterType type, double value);
    [[nodiscard]] double ParameterValue(const std::string& name) const;
    void Restart();
    [[nodiscard]] const AnimatorLayer* LayerDef(int layer) const;
    [[nodiscard]] bool ValidLayer(int layer, std::string_view what) const;
    // The state's index in the layer, or -1 after saying once that it has none of that name.
    [[nodiscard]] int FindState(const AnimatorLayer& def, const std::string& stateName) const;
    Step AdvanceState(const AnimatorLayer& def, StatePlayback& playback, double dt, bool withEvents,
                      std::vector<const AnimationEvent*>& events);
    void TryTransitions(int layer, const Step& step);
    [[nodiscard]] bool ConditionsHold(const AnimatorTransition& t) const;
    void StartTransition(LayerPlayback& layer, const AnimatorLayer& def, const AnimatorTransition& t);
    [[nodiscard]] Vector3 StateVelocity(const AnimatorLayer& def, const StatePlayback& playback) const;
    [[nodiscard]] AnimatorStateInfo InfoOf(const AnimatorLayer* def, const StatePlayback& playback) const;
    void MoveRoot(double frameSeconds);
    void WarnOnce(const std::string& key, const std::string& line) const;

    // Forms for data, where operations take one argument.
    void SetTrue(const std::string& name) { SetBool(name, true); }
    void SetFalse(const std::string& name) { SetBool(name, false); }
    void PlayState(const std::string& stateName) { Play(stateName); }
    [[nodiscard]] std::string currentStateName() const { return GetCurrentStateName(0); }
    [[nodiscard]] bool inTransition() const { return IsInTransition(0); }

    std::shared_ptr<AnimatorControllerAsset> asset_;
    std::map<std::string, Parameter, std::less<>> parameters_;
    std::vector<LayerPlayback> layers_;
    Vector3 deltaPosition_{0};
    mutable std::set<std::string> warned_;  // what has been logged once
    bool listed_ = false;                   // in the animation system's list
};

}  // namespace hh
