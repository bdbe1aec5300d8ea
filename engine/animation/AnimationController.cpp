/*
 * Runs the state machine of an AnimatorControllerAsset for one object. Game code sets named
 * parameters; Advance then steps each layer's state clocks and cross-fade, and tests the
 * transitions against those parameters. Only after all layers have stepped does it call the
 * animation events passed and finally move the root. The entries of layers_ match the asset's
 * layers by index, and Restart rebuilds them whenever the asset changes. State times are kept in
 * seconds and run on past the state's length without wrapping, which is what loop counts and exit
 * times are worked out from.
 */
#include "engine/animation/AnimationController.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace hh {
namespace {

// A frame never walks more loops than this looking for an exit time.
constexpr double kMaxLoopsPerStep = 1000;

// Takes times in state lengths, so 2.5 is halfway through the third pass. An exit time of 1 or
// more is a point on that running count and stays reached afterwards. One below 1 recurs in each
// pass and has to fall within this step: for 0.75, a step from 1.7 to 1.8 tests the mark at 1.75.
// If the conditions fail at that moment, the transition waits for the next pass.
bool ExitTimeReached(float exitTime, double fromN, double toN, bool entered) {
    if (exitTime >= 1) return toN + kAnimationTimeEpsilon >= exitTime;
    // The epsilon keeps the previous pass in the search when the step starts right on a boundary;
    // the max stops a start at 0 from giving pass -1.
    double first = std::max(0.0, std::floor(fromN - kAnimationTimeEpsilon));
    double last = std::min(std::floor(toN + kAnimationTimeEpsilon), first + kMaxLoopsPerStep);
    for (double k = first; k <= last; ++k)
        if (PassesMark(k + exitTime, fromN, toN, entered)) return true;
    return false;
}

}  // namespace

// A fullPathHash of 0 stands for no state and matches no name, even one that happens to hash to 0.
bool AnimatorStateInfo::IsName(std::string_view name) const {
    int hash = AnimatorNameHash(name);
    return fullPathHash != 0 && (hash == fullPathHash || hash == shortNameHash);
}

void AnimationController::Describe(TypeInfo<AnimationController>& t) {
    // Registered through its setter, so assigning the property restarts playback as a call to
    // SetController does.
    t.Property("controller", &AnimationController::controller, &AnimationController::SetController)
        .Field("applyRootMotion", &AnimationController::applyRootMotion)
        .Field("speed", &AnimationController::speed)
        .Field("unscaledTime", &AnimationController::unscaledTime)
        .ReadOnly("currentState", &AnimationController::currentStateName)
        .ReadOnly("isInTransition", &AnimationController::inTransition)
        .ReadOnly("velocity", &AnimationController::velocity)
        .Op("SetTrue", &AnimationController::SetTrue)
        .Op("SetFalse", &AnimationController::SetFalse)
        .Op("SetTrigger", &AnimationController::SetTrigger)
        .Op("ResetTrigger", &AnimationController::ResetTrigger)
        .Op("GetBool", &AnimationController::GetBool)
        .Op("GetFloat", &AnimationController::GetFloat)
        .Op("GetInteger", &AnimationController::GetInteger)
        .Op("GetTrigger", &AnimationController::GetTrigger)
        .Op("Play", &AnimationController::PlayState)
        .Op("IsInTransition", &AnimationController::IsInTransition)
        .Op("GetCurrentStateNameHash", &AnimationController::GetCurrentStateNameHash)
        .Op("GetNextStateNameHash", &AnimationController::GetNextStateNameHash);
}

void AnimationController::SetController(std::shared_ptr<AnimatorControllerAsset> asset) {
    asset_ = std::move(asset);
    Restart();
}

// Puts each layer in its default state and the declared parameters at their defaults. Parameters
// set by code that no asset declared are kept, unless the new asset declares the same name: then
// its type and default replace the value set earlier.
void AnimationController::Restart() {
    layers_.clear();
    deltaPosition_ = Vector3(0);
    // Comes before the null check so that taking the asset away also removes the parameters it
    // declared.
    std::erase_if(parameters_, [](const auto& entry) { return entry.second.declared; });
    if (!asset_) return;
    for (const AnimatorParameter& p : asset_->parameters)
        parameters_[p.name] = {p.type, p.defaultValue, true};
    for (const AnimatorLayer& def : asset_->layers) {
        LayerPlayback layer;
        layer.current.state = def.defaultState;
        layer.weight = def.weight;
        layers_.push_back(layer);
    }
}

void AnimationController::OnEnable() {
    gameObject().runtime().Get<AnimationSystem>().Add(*this);
}

// ---------------------------------------------------------------------------------------------
// Parameters

void AnimationController::WarnOnce(const std::string& key, const std::string& line) const {
    // The key decides what counts as the same warning. Restart does not clear the set, so a
    // problem already logged stays quiet under a new asset.
    if (warned_.insert(key).second) Log("AnimationController on " + gameObject().Path() + ": " + line);
}

// Stores all parameter types as a double, with bools and triggers as 0 or 1. An unknown name is
// added without a warning, so values can be set before the asset is assigned.
void AnimationController::SetParameter(const std::string& name, AnimatorParameterType type, double value) {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) {
        parameters_.emplace(name, Parameter{type, value, false});
        return;
    }
    Parameter& p = it->second;
    // A declared parameter keeps its type and its old value when set as another type; an
    // undeclared one takes the type of the latest call.
    if (p.declared && p.type != type) {
        WarnOnce("type:" + name, "parameter \"" + name + "\" is a " + std::string(EnumName(p.type)) +
                                     ", not a " + std::string(EnumName(type)));
        return;
    }
    p.type = type;
    p.value = value;
}

// An unknown name reads as 0 without a warning, so in a transition it satisfies IfNot, and Less
// with any threshold above 0.
double AnimationController::ParameterValue(const std::string& name) const {
    auto it = parameters_.find(name);
    return it == parameters_.end() ? 0 : it->second.value;
}

void AnimationController::SetBool(const std::string& name, bool value) {
    SetParameter(name, AnimatorParameterType::Bool, value ? 1 : 0);
}
bool AnimationController::GetBool(const std::string& name) const {
    return ParameterValue(name) != 0;
}
void AnimationController::SetFloat(const std::string& name, float value) {
    SetParameter(name, AnimatorParameterType::Float, value);
}
float AnimationController::GetFloat(const std::string& name) const {
    return static_cast<float>(ParameterValue(name));
}
void AnimationController::SetInteger(const std::string& name, int value) {
    SetParameter(name, AnimatorParameterType::Int, value);
}
int AnimationController::GetInteger(const std::string& name) const {
    // The cast drops the fraction: a float parameter of 2.7 reads as 2.
    return static_cast<int>(ParameterValue(name));
}
// The trigger stays set over frames until a transition that tests it starts or ResetTrigger clears
// it. Reading it with GetTrigger does not use it up.
void AnimationController::SetTrigger(const std::string& name) {
    SetParameter(name, AnimatorParameterType::Trigger, 1);
}
void AnimationController::ResetTrigger(const std::string& name) {
    SetParameter(name, AnimatorParameterType::Trigger, 0);
}
bool AnimationController::GetTrigger(const std::string& name) const {
    return ParameterValue(name) != 0;
}

// ---------------------------------------------------------------------------------------------
// States and layers

const AnimatorLayer* AnimationController::LayerDef(int layer) const {
    // The shared bounds check before layers_ is indexed. The getters use it directly and return an
    // empty or zero result for a bad layer, while the methods that change something go through
    // ValidLayer, which also warns.
    if (!asset_ || layer < 0 || layer >= layerCount()) return nullptr;
    return &asset_->layers[static_cast<std::size_t>(layer)];
}

bool AnimationController::ValidLayer(int layer, std::string_view what) const {
    if (LayerDef(layer)) return true;
    WarnOnce("layer:" + std::to_string(layer), std::string(what) + ": no layer " + std::to_string(layer) +
                                                   (asset_ ? "" : " (no controller asset)"));
    return false;
}

int AnimationController::FindState(const AnimatorLayer& def, const std::string& stateName) const {
    const int state = def.FindState(stateName);
    if (state < 0)
        WarnOnce("state:" + stateName, "no state \"" + stateName + "\" in layer \"" + def.name + "\"");
    return state;
}

void AnimationController::Play(const std::string& stateName, int layer, float normalizedTime) {
    if (!ValidLayer(layer, "Play")) return;
    const AnimatorLayer& def = *LayerDef(layer);
    const int state = FindState(def, stateName);
    if (state < 0) return;
    LayerPlayback& playback = layers_[static_cast<std::size_t>(layer)];
    // Drops a cross-fade in progress; otherwise Advance would go on blending towards its target
    // and replace the state set here.
    playback.next = {};
    playback.blend = 0;
    // The start is given in state lengths and stored in seconds: 0.5 in a 2-second state starts at
    // 1 s. The last value marks the state as just entered for its first step.
    playback.current = {
        state, std::max(0.0f, normalizedTime) * def.states[static_cast<std::size_t>(state)].length, true};
}

void AnimationController::CrossFade(const std::string& stateName, float durationSeconds, int layer) {
    if (durationSeconds <= 0) {
        Play(stateName, layer);
        return;
    }
    if (!ValidLayer(layer, "CrossFade")) return;
    const AnimatorLayer& def = *LayerDef(layer);
    const int state = FindState(def, stateName);
    if (state < 0) return;
    LayerPlayback& playback = layers_[static_cast<std::size_t>(layer)];
    // The current state keeps playing under the fade. A fade already under way loses its target:
    // the new one starts from the current state with the blend back at 0.
    playback.next = {state, 0, true};
    playback.blend = 0;
    playback.blendSeconds = durationSeconds;
}

AnimatorStateInfo AnimationController::InfoOf(const AnimatorLayer* def, const StatePlayback& playback) const {
    AnimatorStateInfo info;
    if (!def || playback.state < 0) return info;
    const AnimatorState& s = def->states[static_cast<std::size_t>(playback.state)];
    info.fullPathHash = s.fullPathHash;
    info.shortNameHash = s.shortNameHash;
    // Not wrapped: 3 s into a 2-second state gives 1.5, where the whole part counts finished
    // passes.
    info.normalizedTime = static_cast<float>(playback.time / s.length);
    info.length = s.length;
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo AnimationController::GetCurrentAnimatorStateInfo(int layer) const {
    const AnimatorLayer* def = LayerDef(layer);
    return def ? InfoOf(def, layers_[static_cast<std::size_t>(layer)].current) : AnimatorStateInfo{};
}

AnimatorStateInfo AnimationController::GetNextAnimatorStateInfo(int layer) const {
    const AnimatorLayer* def = LayerDef(layer);
    return def ? InfoOf(def, layers_[static_cast<std::size_t>(layer)].next) : AnimatorStateInfo{};
}

int AnimationController::GetCurrentStateNameHash(int layer) const {
    return GetCurrentAnimatorStateInfo(layer).fullPathHash;
}

int AnimationController::GetNextStateNameHash(int layer) const {
    return GetNextAnimatorStateInfo(layer).fullPathHash;
}

bool AnimationController::IsInTransition(int layer) const {
    // A negative state index in next means that no cross-fade is running.
    return LayerDef(layer) && layers_[static_cast<std::size_t>(layer)].next.state >= 0;
}

std::string AnimationController::GetCurrentStateName(int layer) const {
    const AnimatorLayer* def = LayerDef(layer);
    if (!def) return {};
    return def->states[static_cast<std::size_t>(layers_[static_cast<std::size_t>(layer)].current.state)].name;
}

int AnimationController::GetLayerIndex(const std::string& name) const {
    return asset_ ? asset_->FindLayer(name) : -1;
}

float AnimationController::GetLayerWeight(int layer) const {
    return LayerDef(layer) ? layers_[static_cast<std::size_t>(layer)].weight : 0.0f;
}

void AnimationController::SetLayerWeight(int layer, float weight) {
    if (!ValidLayer(layer, "SetLayerWeight")) return;
    // Layer 0 stores its weight too, but its events and root motion count in full whatever the
    // weight.
    layers_[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Stepping

AnimationController::Step AnimationController::AdvanceState(const AnimatorLayer& def, StatePlayback& playback,
                                                            double dt, bool withEvents,
                                                            std::vector<const AnimationEvent*>& events) {
    // Moves one state's clock and returns the stretch covered, in seconds, for the exit-time test.
    // The clock runs even when events are not wanted, so a layer at weight 0 is at the right place
    // when its weight is raised.
    const AnimatorState& s = def.states[static_cast<std::size_t>(playback.state)];
    Step step;
    step.from = playback.time;
    step.entered = playback.entered;
    playback.time += dt * s.speed;
    // Cleared after being copied into the step, so the entry counts for one step.
    playback.entered = false;
    step.to = playback.time;
    if (withEvents) CollectPassedEvents(s.events, s.length, s.loop, step.from, step.to, step.entered, events);
    return step;
}

// All conditions must hold, and an empty list holds. A transition with neither conditions nor an
// exit time therefore starts the first time it is tested.
bool AnimationController::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        double v = ParameterValue(c.parameter);
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                holds = v != 0;
                break;
            case AnimatorConditionMode::IfNot:
                holds = v == 0;
                break;
            case AnimatorConditionMode::Greater:
                holds = v > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                holds = v < c.threshold;
                break;
            // Compared exactly, with no tolerance.
            case AnimatorConditionMode::Equals:
                holds = v == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                holds = v != c.threshold;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

void AnimationController::StartTransition(LayerPlayback& layer, const AnimatorLayer& def,
                                          const AnimatorTransition& t) {
    // The transition uses up the triggers it tested.
    for (const AnimatorCondition& c : t.conditions) {
        auto it = parameters_.find(c.parameter);
        if (it != parameters_.end() && it->second.type == AnimatorParameterType::Trigger)
            it->second.value = 0;
    }
    // The offset is a share of the target's length: 0.25 into a 4-second state starts it at 1 s.
    StatePlayback target{t.to, t.offset * def.states[static_cast<std::size_t>(t.to)].length, true};
    // Without a duration the switch happens at once, with no frame spent in a transition.
    if (t.duration <= 0) {
        layer.current = target;
        layer.next = {};
        return;
    }
    layer.next = target;
    layer.blend = 0;
    layer.blendSeconds = t.duration;
}

// Starts at most one transition for the layer. The step must belong to the layer's current state,
// since it is divided by that state's length.
void AnimationController::TryTransitions(int index, const Step& step) {
    const AnimatorLayer& def = asset_->layers[static_cast<std::size_t>(index)];
    LayerPlayback& layer = layers_[static_cast<std::size_t>(index)];
    const int current = layer.current.state;
    const double length = def.states[static_cast<std::size_t>(current)].length;
    // Transitions from any state come first, then the playing state's own, each in file order.
    for (bool fromAny : {true, false}) {
        for (const AnimatorTransition& t : def.transitions) {
            if (fromAny != (t.from == kAnyState) || (!fromAny && t.from != current)) continue;
            // Without this, an any-state transition whose condition stays true would restart its
            // own target again and again.
            if (fromAny && t.to == current && !t.canTransitionToSelf) continue;
            if (!ConditionsHold(t)) continue;
            if (t.hasExitTime &&
                !ExitTimeReached(t.exitTime, step.from / length, step.to / length, step.entered))
                continue;
            StartTransition(layer, def, t);
            return;
        }
    }
}

void AnimationController::Advance(float frameSeconds) {
    // Cleared first, so the early returns below leave no movement from the frame before.
    deltaPosition_ = Vector3(0);
    if (!asset_) return;
    // An event may swap the asset; the one being stepped stays alive until the step is over.
    std::shared_ptr<AnimatorControllerAsset> asset = asset_;
    // A negative speed counts as 0, so playback stops rather than runs backwards. Cross-fades use
    // this scaled time too: at speed 2 a 0.4-second fade is over in 0.2 s.
    const double dt = static_cast<double>(frameSeconds) * std::max(0.0f, speed);
    // Points into the asset's own events, which is why the asset has to be held until they have
    // been called.
    std::vector<const AnimationEvent*> events;

    // Each layer: its states' clocks (and the cross-fade), then its transitions.
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const AnimatorLayer& def = asset->layers[i];
        LayerPlayback& layer = layers_[i];
        const bool withEvents = i == 0 || layer.weight > 0;
        Step step = AdvanceState(def, layer.current, dt, withEvents, events);
        if (layer.next.state >= 0) {
            Step nextStep = AdvanceState(def, layer.next, dt, withEvents, events);
            // Grows by the share of the fade this step covers: 0.1 s of a 0.4-second fade adds
            // 0.25. A fade without a length finishes at once instead of dividing by zero.
            layer.blend = layer.blendSeconds > 0 ? layer.blend + dt / layer.blendSeconds : 1;
            // The epsilon keeps a sum of steps that rounds to just under 1 from costing another
            // frame.
            if (layer.blend >= 1 - kAnimationTimeEpsilon) {
                layer.current = layer.next;
                layer.next = {};
                layer.blend = 0;
                // The target is now the current state, so its own step has to go to the exit-time
                // test below; the old state's step would be measured against the wrong length.
                step = nextStep;
            }
        }
        // No transition is tested during a fade. On the frame a fade ends, the new state's
        // transitions are tested right away.
        if (layer.next.state < 0) TryTransitions(static_cast<int>(i), step);
    }

    // The events passed, in layer and time order; a receiver may disable or destroy us.
    if (!CallAnimationEvents(
            *this, events, [this](const std::string& key, const std::string& line) { WarnOnce(key, line); }))
        return;
    // Gets the unscaled frame time because velocity() already includes the speed; passing dt would
    // apply it twice.
    MoveRoot(frameSeconds);
}

Vector3 AnimationController::StateVelocity(const AnimatorLayer& def, const StatePlayback& playback) const {
    const AnimatorState& s = def.states[static_cast<std::size_t>(playback.state)];
    // A clip that has run out holds its last pose: the root stands still.
    if (!s.loop && playback.time >= s.length - kAnimationTimeEpsilon) return Vector3(0);
    // The root velocity is multiplied by the state's speed to stay in step with its clock, which
    // AdvanceState scales the same way.
    return s.rootVelocity * s.speed;
}

// The root's velocity in world space at this moment, worked out from the playback state on each
// call. It is zero without an asset or while the component is inactive.
Vector3 AnimationController::velocity() const {
    if (!asset_ || !isActiveAndEnabled()) return Vector3(0);
    Vector3 local(0);
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const AnimatorLayer& def = asset_->layers[i];
        const LayerPlayback& layer = layers_[i];
        // During a fade the two states' velocities are mixed by the blend: from standing to 2 m/s
        // at a blend of 0.25 gives 0.5 m/s.
        Vector3 v = StateVelocity(def, layer.current);
        if (layer.next.state >= 0)
            v = glm::mix(v, StateVelocity(def, layer.next),
                         static_cast<float>(std::clamp(layer.blend, 0.0, 1.0)));
        // Layers add up rather than average: 1 m/s on layer 0 and 2 m/s on a layer of weight 0.5
        // make 2 m/s.
        local += (i == 0 ? 1.0f : layer.weight) * v;
    }
    return transform().rotation() * (local * std::max(0.0f, speed));
}

void AnimationController::MoveRoot(double frameSeconds) {
    // Stored before the handlers run, so an OnAnimatorMove can read this frame's movement.
    deltaPosition_ = velocity() * static_cast<float>(frameSeconds);
    // The handlers are gathered first and held by Ref, because one of them may destroy another or
    // change the component list while it runs.
    std::vector<Ref<Component>> movers;
    for (const auto& c : gameObject().components())
        if (!c->destroyPending() && c->enabled() && (c->type().hooks & kHookAnimatorMove))
            movers.emplace_back(c.get());
    if (!movers.empty()) {
        for (auto& ref : movers)
            if (Component* c = ref.Get())
                gameObject().runtime().Guard(c, "OnAnimatorMove", [c] { c->OnAnimatorMove(); });
        // One enabled component with the hook is enough to take over the movement: the transform
        // is then left alone here, whatever applyRootMotion says.
        return;
    }
    // A zero movement skips the write to the transform.
    if (applyRootMotion && deltaPosition_ != Vector3(0))
        transform().SetPosition(transform().position() + deltaPosition_);
}

}  // namespace hh
