/*
 * Builds clips from files and hands out their samples. LoadFile reads the whole file, picks the
 * WAV or synth reader by extension and puts the path in front of that reader's error. A clip holds
 * its samples from the start or a function that makes them on the first call to samples().
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/JsonReader.h"

namespace hh {
namespace {

// Larger than any sound the game ships; a bigger file is a mistake, not a sound.
constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

bool ReadBytes(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot open " + path;
        return false;
    }
    // Checked before the read, so an oversized file is refused without being pulled into memory.
    if (size > kMaxFileBytes) {
        error = path + ": " + std::to_string(size) + " bytes is too large for a sound";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      channels_(std::max(1, channels)),
      frequency_(std::max(1, frequency)) {
    // Drops an incomplete last frame: 7 stereo samples become 6, which is 3 frames.
    samples_.resize(samples_.size() - samples_.size() % static_cast<std::size_t>(channels_));
    frames_ = samples_.size() / static_cast<std::size_t>(channels_);
}

AudioClip::AudioClip(std::string name, std::size_t frames, int frequency,
                     std::function<std::vector<float>()> make)
    : name_(std::move(name)), make_(std::move(make)), frames_(frames), frequency_(std::max(1, frequency)) {}

const std::vector<float>& AudioClip::samples() const {
    // Threads that arrive together wait here until one of them has made the samples. The resize
    // keeps the count equal to the frames_ already reported, and clearing make_ frees what it
    // captured. If make_ throws, the next call tries again.
    std::call_once(made_, [this] {
        if (!make_) return;
        samples_ = make_();
        samples_.resize(frames_, 0.0f);
        make_ = nullptr;
    });
    return samples_;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& fullPath, std::string& error) {
    std::filesystem::path path(fullPath);
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The file name without its extension; a synth description can replace it with its own "name".
    std::string name = path.stem().string();
    std::shared_ptr<AudioClip> clip;
    if (extension == ".wav") {
        std::vector<std::uint8_t> bytes;
        if (!ReadBytes(fullPath, bytes, error)) return nullptr;
        clip = FromWav(bytes, name, error);
    } else if (extension == ".json") {
        std::vector<std::uint8_t> bytes;
        if (!ReadBytes(fullPath, bytes, error)) return nullptr;
        Json description;
        try {
            description =
                ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        } catch (const Json::parse_error& e) {
            error = fullPath + ": " + e.what();
            return nullptr;
        }
        clip = FromSynth(description, name, error);
    } else {
        error = fullPath + ": a sound is a .wav file or a .json description";
        return nullptr;
    }
    // The early returns above already carry the path in their errors, so it is added just for the
    // two readers.
    if (!clip) error = fullPath + ": " + error;
    return clip;
}

}  // namespace hh
