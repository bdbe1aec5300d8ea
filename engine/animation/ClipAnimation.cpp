/*
 * Keeps a playback record for each clip name that has been played and moves the playing one
 * forward. Play switches the other records off and writes the clip's values at once; Advance then
 * adds the frame's seconds, writes the new values through Apply and calls the events passed on the
 * way. Values and events can reach back into this component, so Advance walks a copied list of
 * names and looks each one up again.
 */
#include "engine/animation/ClipAnimation.h"

#include <cmath>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

void ClipAnimation::Describe(TypeInfo<ClipAnimation>& t) {
    using Self = ClipAnimation;
    t.Field("clips", &Self::clips)
        .Field("playAutomatically", &Self::playAutomatically)
        .Field("unscaledTime", &Self::unscaledTime)
        .ReadOnly("isPlaying", static_cast<bool (Self::*)() const>(&Self::isPlaying))
        .Op("Play", static_cast<bool (Self::*)(const std::string&)>(&Self::Play))
        .Op("Rewind", static_cast<void (Self::*)(const std::string&)>(&Self::Rewind))
        .Op("Stop", static_cast<void (Self::*)()>(&Self::Stop))
        .Op("IsPlaying", static_cast<bool (Self::*)(const std::string&) const>(&Self::isPlaying));
}

// When the component is enabled again with playAutomatically set, a default clip that was paused
// midway goes on from its time, because Play keeps the record of a clip still marked as playing.
void ClipAnimation::OnEnable() {
    gameObject().runtime().Get<AnimationSystem>().Add(*this);
    if (playAutomatically) Play();
}

void ClipAnimation::WarnOnce(const std::string& key, const std::string& line) {
    if (warned_.insert(key).second) Log("ClipAnimation on " + gameObject().Path() + ": " + line);
}

std::shared_ptr<AnimationClipAsset> ClipAnimation::FindClip(const std::string& name) const {
    for (const auto& clip : clips)
        if (clip && clip->name == name) return clip;
    return nullptr;
}

bool ClipAnimation::Play(const std::string& name) {
    std::shared_ptr<AnimationClipAsset> clip = FindClip(name);
    if (!clip) {
        WarnOnce("clip:" + name, "no clip named \"" + name + "\"");
        return false;
    }
    // Reached once the name is known to exist, so a misspelt name leaves the current clip running.
    // The stopped clips' last values stay on the objects.
    for (auto& [other, playback] : playbacks_) {
        if (other == name || !playback.playing) continue;
        playback.playing = false;
        playback.time = 0;
    }
    Playback& p = playbacks_[name];
    // A record newly made by the map has playing false, so a first use, a stopped clip and a
    // different asset under the same name all start at 0. A clip already playing keeps its time.
    if (!p.playing || p.clip != clip) p = {clip, 0, true, true};
    Apply(*clip, p.time);
    return true;
}

bool ClipAnimation::Play() {
    for (const auto& clip : clips)
        if (clip) return Play(clip->name);
    WarnOnce("noclip", "has no clip to play");
    return false;
}

void ClipAnimation::Rewind(const std::string& name) {
    auto it = playbacks_.find(name);
    if (it == playbacks_.end()) return;
    it->second.time = 0;
    it->second.entered = true;
    if (it->second.playing) Apply(*it->second.clip, 0);
}

void ClipAnimation::Rewind() {
    std::vector<std::string> names;
    for (const auto& [name, playback] : playbacks_) names.push_back(name);
    for (const auto& name : names) Rewind(name);
}

void ClipAnimation::Stop(const std::string& name) {
    auto it = playbacks_.find(name);
    if (it == playbacks_.end()) return;
    it->second.playing = false;
    it->second.time = 0;
    it->second.entered = true;
}

void ClipAnimation::Stop() {
    for (auto& [name, playback] : playbacks_) {
        playback.playing = false;
        playback.time = 0;
        playback.entered = true;
    }
}

bool ClipAnimation::isPlaying(const std::string& name) const {
    auto it = playbacks_.find(name);
    return it != playbacks_.end() && it->second.playing;
}

bool ClipAnimation::isPlaying() const {
    for (const auto& [name, playback] : playbacks_)
        if (playback.playing) return true;
    return false;
}

float ClipAnimation::time(const std::string& name) const {
    auto it = playbacks_.find(name);
    return it == playbacks_.end() ? 0.0f : static_cast<float>(it->second.time);
}

void ClipAnimation::Apply(const AnimationClipAsset& clip, double time) {
    for (std::size_t i = 0; i < clip.curves.size(); ++i) {
        const ClipCurve& curve = clip.curves[i];
        const std::string target = (curve.path.empty() ? "" : curve.path + ":") +
                                   (curve.type.empty() ? "" : curve.type + ".") + curve.field;
        // One key per curve of the clip, so a broken curve logs a single line however many frames
        // apply it, and the other curves can still report their own problems.
        const std::string key = clip.name + "/" + std::to_string(i);
        SceneObject* object = &gameObject();
        if (!curve.path.empty()) {
            Transform* child = transform().Find(curve.path);
            if (!child) {
                WarnOnce(key, "clip \"" + clip.name + "\" keys " + target + ", but there is no object \"" +
                                  curve.path + "\"");
                continue;
            }
            object = &child->gameObject();
        }
        Json value = curve.Sample(time);
        if (curve.type.empty()) {
            object->SetActive(value.get<bool>());
            continue;
        }
        Component* c = FindComponentByTypeName(*object, curve.type);
        if (!c) {
            WarnOnce(key, "clip \"" + clip.name + "\" keys " + target + ", but there is no " + curve.type);
            continue;
        }
        const FieldAccess<Component>* field = c->type().FindField(curve.field);
        // A field named "enabled" that the type itself describes wins; otherwise the name switches
        // the component on or off.
        if (!field && curve.field == "enabled") {
            c->SetEnabled(value.get<bool>());
            continue;
        }
        if (!field) {
            WarnOnce(key, "clip \"" + clip.name + "\" keys " + target + ", but " + curve.type +
                              " has no field \"" + curve.field + "\"");
            continue;
        }
        // An int field takes a fractional sample rounded to the nearest whole, halves away from
        // zero: 2.5 becomes 3.
        if (field->kind == "int" && value.is_number_float()) value = std::lround(value.get<double>());
        try {
            field->Read(c, value, DefaultValueContext());
        } catch (const ValueError& e) {
            WarnOnce(key, "clip \"" + clip.name + "\" cannot set " + target + ": " + e.what());
        }
    }
}

void ClipAnimation::Advance(float frameSeconds) {
    std::vector<std::string> playing;
    for (const auto& [name, playback] : playbacks_)
        if (playback.playing) playing.push_back(name);
    for (const std::string& name : playing) {
        auto it = playbacks_.find(name);
        if (it == playbacks_.end() || !it->second.playing) continue;
        Playback& p = it->second;
        std::shared_ptr<AnimationClipAsset> clip = p.clip;
        const double from = p.time;
        const bool entered = p.entered;
        p.time += frameSeconds;
        p.entered = false;
        const double length = clip->length;
        // The tolerance ends a clip whose summed frame times fall a hair short of its length.
        // Overshoot is cut: with length 1 and time 1.02, values and events go up to 1. A looping
        // clip's time keeps growing and is wrapped for sampling, so length 2 at time 4.5 samples
        // 0.5.
        const bool ended = !clip->loop && p.time >= length - kAnimationTimeEpsilon;
        const double to = ended ? length : p.time;
        Apply(*clip, clip->loop ? std::fmod(to, length) : to);
        std::vector<const AnimationEvent*> events;
        CollectPassedEvents(clip->events, length, clip->loop, from, to, entered, events);
        // Rewound before the events are called, so a handler sees the clip as stopped and can play
        // it again without the new start being wiped.
        if (ended) {
            p.playing = false;
            p.time = 0;
            p.entered = true;
        }
        // False ends the step at once, with no member touched afterwards.
        if (!CallAnimationEvents(*this, events, [this](const std::string& key, const std::string& line) {
                WarnOnce(key, line);
            }))
            return;
    }
}

}  // namespace hh
