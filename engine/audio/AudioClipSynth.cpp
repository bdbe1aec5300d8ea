// Sounds made from a description instead of a recording: layers of simple waves (with a linear
// pitch sweep) summed under one attack-decay-sustain-release envelope. A layer may sound for part
// of the clip only, under an envelope of its own: a note, so that a tune is a list of layers. Noise comes
// from a seeded generator, so the same description always makes the same samples.
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

#include "engine/audio/AudioClip.h"

namespace hh {
namespace {

enum class Wave { Sine, Square, Saw, Triangle, Noise };
constexpr auto EnumEntries(Wave) {
    return std::array{std::pair{Wave::Sine, "sine"}, std::pair{Wave::Square, "square"},
                      std::pair{Wave::Saw, "saw"}, std::pair{Wave::Triangle, "triangle"},
                      std::pair{Wave::Noise, "noise"}};
}

// Also caps each envelope time and layer length. With the highest sample rate it bounds a clip to
// 60 * 96000 = 5,760,000 samples.
constexpr double kMaxLengthSeconds = 60;
constexpr int kMinSampleRate = 8000;
constexpr int kMaxSampleRate = 96000;

struct Envelope {
    double attack = 0, decay = 0, sustain = 1, release = 0;  // seconds, seconds, level, seconds
};

struct Layer {
    Wave wave = Wave::Sine;
    double frequency = 440;
    double frequencyEnd = 440;
    double volume = 1;
    double start = 0;    // seconds into the clip where it begins
    double length = -1;  // seconds it lasts; below 0: to the clip's end
    Envelope envelope;   // over the layer's own span; the default leaves it as it is
};

// Reads the keys of one object, rejecting keys it does not know; errors name "synth.layers[0].volume".
class Keys {
public:
    // Keeps a reference to `j`, so the JSON must outlive this object. Rejecting unknown keys turns
    // a misspelling into an error instead of a silent default.
    Keys(const Json& j, std::string where, std::initializer_list<const char*> known)
        : j_(j), where_(std::move(where)) {
        if (!j.is_object()) throw ValueError(where_ + ": expected an object, got " + JsonShort(j));
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
                throw ValueError(where_ + ": unknown key \"" + it.key() + "\"");
    }
    // Both limits are allowed values. The fallback is returned without a range check, so callers
    // must pass one that fits.
    double Number(const char* key, double fallback, double min, double max) const {
        auto it = j_.find(key);
        if (it == j_.end()) return fallback;
        if (!it->is_number()) throw ValueError(Where(key) + ": expected a number, got " + JsonShort(*it));
        double v = it->get<double>();
        if (!(v >= min && v <= max))
            throw ValueError(Where(key) + ": " + it->dump() + " is outside " + Text(min) + ".." + Text(max));
        return v;
    }
    const Json* Find(const char* key) const {
        auto it = j_.find(key);
        return it == j_.end() ? nullptr : &*it;
    }
    [[nodiscard]] std::string Where(const char* key) const { return where_ + "." + key; }

private:
    static std::string Text(double v) {
        Json j = v;
        return j.dump();
    }
    const Json& j_;
    std::string where_;
};

// Keys left out give no attack, decay or release and a sustain of 1, which is a constant level of
// 1.
Envelope ReadEnvelope(const Json& j, const std::string& where) {
    Keys e(j, where, {"attack", "decay", "sustain", "release"});
    Envelope envelope;
    envelope.attack = e.Number("attack", 0, 0, kMaxLengthSeconds);
    envelope.decay = e.Number("decay", 0, 0, kMaxLengthSeconds);
    envelope.sustain = e.Number("sustain", 1, 0, 1);
    envelope.release = e.Number("release", 0, 0, kMaxLengthSeconds);
    return envelope;
}

Layer ReadLayer(const Json& j, const std::string& where, int sampleRate, double clipLength) {
    Keys k(j, where, {"wave", "frequency", "frequencyEnd", "volume", "start", "length", "envelope"});
    Layer layer;
    if (const Json* wave = k.Find("wave")) {
        try {
            // The codec's error doesn't know where the value stood, so it is caught and thrown
            // again with the key's full path.
            FieldCodec<Wave>::Read(layer.wave, *wave, DefaultValueContext());
        } catch (const ValueError& e) {
            throw ValueError(k.Where("wave") + ": " + e.what());
        }
    }
    // A pitch above half the sample rate can't be represented and would fold back to a lower one;
    // at 22050 the limit is 11025.
    const double nyquist = sampleRate / 2.0;
    layer.frequency = k.Number("frequency", 440, 0, nyquist);
    // Falls back to the start frequency, so a layer without this key holds its pitch.
    layer.frequencyEnd = k.Number("frequencyEnd", layer.frequency, 0, nyquist);
    layer.volume = k.Number("volume", 1, 0, 1);
    layer.start = k.Number("start", 0, 0, clipLength);
    // By default a layer fills what is left: starting at 1.5 in a 2 second clip, it lasts 0.5. A
    // longer explicit length is accepted here and cut when the samples are made.
    layer.length = k.Number("length", clipLength - layer.start, 0, kMaxLengthSeconds);
    if (const Json* env = k.Find("envelope")) layer.envelope = ReadEnvelope(*env, k.Where("envelope"));
    return layer;
}

// The level at `t` seconds into a span of `length`. With attack 0.1, decay 0.1, sustain 0.5,
// release 0.2 and length 1, it is 0.5 at 0.05, 0.75 at 0.15, 0.5 at 0.5 and 0.25 at 0.9. A zero
// attack or decay fails its own test, so neither is divided by.
double EnvelopeAt(const Envelope& e, double t, double length) {
    auto beforeRelease = [&e](double at) {
        if (at < e.attack) return at / e.attack;
        if (at < e.attack + e.decay) return 1 - (1 - e.sustain) * (at - e.attack) / e.decay;
        return e.sustain;
    };
    const double releaseStart = std::max(0.0, length - e.release);
    if (e.release <= 0 || t < releaseStart) return beforeRelease(t);
    // Falls from the level reached when the release begins, so a release that cuts into the attack
    // doesn't jump: attack 0.4, length 0.5 and release 0.3 start falling at 0.2 from 0.5.
    return beforeRelease(releaseStart) * std::max(0.0, 1 - (t - releaseStart) / e.release);
}

// xorshift32: small, fast and the same everywhere.
struct Noise {
    std::uint32_t state;
    // Maps the 32-bit state onto -1..1, with 2147483648 landing on 0. The state must not be 0.
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

}  // namespace

// Checks the whole description now, so that a bad one fails at load, and leaves the samples to a
// function the clip calls later.
std::shared_ptr<AudioClip> AudioClip::FromSynth(const Json& description, std::string name,
                                                std::string& error) {
    std::vector<Layer> layers;
    Envelope envelope;
    double length = 0;
    int sampleRate = 0;
    std::uint32_t seed = 1;
    try {
        Keys top(description, "sound", {"synth", "name"});
        if (const Json* n = top.Find("name")) {
            if (!n->is_string()) throw ValueError("name: expected a string, got " + JsonShort(*n));
            name = n->get<std::string>();
        }
        const Json* synth = top.Find("synth");
        if (!synth) throw ValueError("missing key \"synth\"");
        Keys s(*synth, "synth", {"length", "sampleRate", "seed", "layers", "envelope"});
        if (!s.Find("length")) throw ValueError("synth: missing key \"length\"");
        length = s.Number("length", 0, 0, kMaxLengthSeconds);
        // Number lets the lower limit itself through, so a length of 0 has to be refused
        // separately.
        if (!(length > 0)) throw ValueError("synth.length: must be more than 0 seconds");
        sampleRate = static_cast<int>(s.Number("sampleRate", 22050, kMinSampleRate, kMaxSampleRate));
        seed = static_cast<std::uint32_t>(s.Number("seed", 1, 1, 4294967295.0));
        const Json* list = s.Find("layers");
        if (!list || !list->is_array() || list->empty())
            throw ValueError("synth.layers: expected an array of at least one layer");
        for (std::size_t i = 0; i < list->size(); ++i)
            layers.push_back(
                ReadLayer((*list)[i], "synth.layers[" + std::to_string(i) + "]", sampleRate, length));
        if (const Json* env = s.Find("envelope")) envelope = ReadEnvelope(*env, "synth.envelope");
    } catch (const ValueError& e) {
        error = e.what();
        return nullptr;
    }

    // The same rounding places the layers below, so a layer that starts at or before the clip's
    // end has its first frame within or just past the last sample.
    const auto frames = static_cast<std::size_t>(std::llround(length * sampleRate));
    // Captures by value, because it runs after this function has returned and its locals are gone.
    auto make = [=, layers = std::move(layers)] {
        std::vector<float> samples(frames, 0.0f);
        for (std::size_t l = 0; l < layers.size(); ++l) {
            const Layer& layer = layers[l];
            // Each layer gets its own starting state, so noise layers in one clip differ from each
            // other; layer 0 uses the seed as given.
            Noise noise{seed + static_cast<std::uint32_t>(l) * 0x9E3779B9u};
            if (noise.state == 0) noise.state = 1;  // xorshift stays at 0 forever
            float held = noise.Next();
            // Position within the wave in cycles, kept from 0 up to but not including 1.
            double phase = 0;
            // The layer's own span, cut at the clip's end; `t` runs from the layer's start.
            const auto first = static_cast<std::size_t>(std::llround(layer.start * sampleRate));
            // The layer's envelope is measured over this cut span, so its release still finishes
            // at the clip's end. A span of 0 gives no frames, and the division by `span` in the
            // loop is not reached.
            const double span = std::min(layer.length, length - layer.start);
            const auto last =
                std::min(frames, first + static_cast<std::size_t>(std::llround(span * sampleRate)));
            for (std::size_t i = first; i < last; ++i) {
                const double t = static_cast<double>(i - first) / sampleRate;
                float v = 0;
                // The saw rises from -1 to 1 over a cycle. The triangle goes from -1 at phase 0
                // through 0 at 0.25 to 1 at 0.5, then back down.
                switch (layer.wave) {
                    case Wave::Sine:
                        v = static_cast<float>(std::sin(2 * std::numbers::pi * phase));
                        break;
                    case Wave::Square:
                        v = phase < 0.5 ? 1.0f : -1.0f;
                        break;
                    case Wave::Saw:
                        v = static_cast<float>(2 * phase - 1);
                        break;
                    case Wave::Triangle:
                        v = static_cast<float>(1 - 4 * std::abs(phase - 0.5));
                        break;
                    case Wave::Noise:
                        // At frequency 0 each sample is a new random value. Above 0 a value is
                        // held for one cycle, which makes coarser noise: 2205 at a sample rate of
                        // 22050 changes about every 10 samples.
                        v = layer.frequency > 0 ? held : noise.Next();
                        break;
                }
                samples[i] += v * static_cast<float>(layer.volume * EnvelopeAt(layer.envelope, t, span));
                // A linear sweep from `frequency` to `frequencyEnd` over the layer's span.
                const double f = layer.frequency + (layer.frequencyEnd - layer.frequency) * (t / span);
                // Adding up small steps keeps the wave unbroken while the pitch moves; halfway
                // through a sweep from 440 to 880 the step is 660 / sampleRate.
                phase += f / sampleRate;
                if (phase >= 1) {
                    phase -= std::floor(phase);
                    held = noise.Next();
                }
            }
        }
        // Clamped after the clip's envelope, so the sum of the layers may pass 1 in between: two
        // peaks of 1 add to 2, which an envelope at 0.4 brings to 0.8 uncut, while at full level
        // it is cut to 1.
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / sampleRate;
            samples[i] =
                std::clamp(samples[i] * static_cast<float>(EnvelopeAt(envelope, t, length)), -1.0f, 1.0f);
        }
        return samples;
    };
    return std::make_shared<AudioClip>(std::move(name), frames, sampleRate, std::move(make));
}

}  // namespace hh
