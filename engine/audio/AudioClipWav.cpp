// Reading RIFF WAVE files: PCM, 8-bit unsigned or 16-bit signed little-endian samples, one or two
// channels. Every size in the file is checked against the bytes there are before it is used.
#include <cstring>
#include <optional>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace hh {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::uint32_t kMaxSampleRate = 384000;

// Shifting gives the same value on a host of any byte order: bytes 44 AC become 0xAC44, or 44100.
// The range is not checked here, so the caller must know that `at + 1` lies inside `b`.
std::uint16_t Le16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
// Each byte is widened to 32 bits before its shift, since a byte promoted to int and shifted by 24
// could reach the sign bit.
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
bool IdIs(std::span<const std::uint8_t> b, std::size_t at, const char* id) {
    return std::memcmp(b.data() + at, id, 4) == 0;
}

struct Format {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bits = 0;
};

// Fills `f` as it goes, so after a false return it holds refused values; FromWav drops it then.
// The byte rate at offset 8 is skipped, not checked.
bool ReadFormat(std::span<const std::uint8_t> chunk, Format& f, std::string& error) {
    if (chunk.size() < 16) {
        error = "the fmt chunk is " + std::to_string(chunk.size()) + " bytes, fewer than 16";
        return false;
    }
    f.tag = Le16(chunk, 0);
    f.channels = Le16(chunk, 2);
    f.sampleRate = Le32(chunk, 4);
    f.blockAlign = Le16(chunk, 12);
    f.bits = Le16(chunk, 14);
    // WAVE_FORMAT_EXTENSIBLE names the real format in the first two bytes of its sub-format GUID.
    if (f.tag == kFormatExtensible && chunk.size() >= 26) f.tag = Le16(chunk, 24);
    if (f.tag != kFormatPcm) {
        error = "only PCM sound is read, not format " + std::to_string(f.tag);
        return false;
    }
    if (f.channels != 1 && f.channels != 2) {
        error = std::to_string(f.channels) + " channels; only mono and stereo are read";
        return false;
    }
    if (f.bits != 8 && f.bits != 16) {
        error = std::to_string(f.bits) + " bits per sample; only 8 and 16 are read";
        return false;
    }
    if (f.sampleRate == 0 || f.sampleRate > kMaxSampleRate) {
        error = "sample rate " + std::to_string(f.sampleRate) + " is out of range";
        return false;
    }
    // Stereo at 16 bits must give 2 * 16 / 8 = 4. With the checks above, the block size can only
    // be 1, 2 or 4, so FromWav can divide by it.
    if (f.blockAlign != f.channels * f.bits / 8) {
        error = "block size " + std::to_string(f.blockAlign) + " does not fit " + std::to_string(f.channels) +
                " channels of " + std::to_string(f.bits) + " bits";
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(std::span<const std::uint8_t> bytes, std::string name,
                                              std::string& error) {
    if (bytes.size() < 12 || !IdIs(bytes, 0, "RIFF") || !IdIs(bytes, 8, "WAVE")) {
        error = "not a RIFF WAVE file";
        return nullptr;
    }
    const std::uint32_t riffSize = Le32(bytes, 4);
    // The RIFF size counts from byte 8 and so includes the four bytes of "WAVE". The subtraction
    // cannot wrap, as at least 12 bytes are known to be there. Bytes after the RIFF end are
    // ignored.
    if (riffSize < 4 || riffSize > bytes.size() - 8) {
        error = "the RIFF size " + std::to_string(riffSize) + " does not fit a file of " +
                std::to_string(bytes.size()) + " bytes";
        return nullptr;
    }
    const std::size_t end = 8 + static_cast<std::size_t>(riffSize);

    // The chunks; those this does not need (LIST, fact, cue ...) are stepped over.
    std::optional<Format> format;
    std::span<const std::uint8_t> data;
    bool haveData = false;
    for (std::size_t at = 12; at + 8 <= end;) {
        const std::uint32_t size = Le32(bytes, at + 4);
        const std::size_t body = at + 8;
        // The loop condition keeps `body` at or below `end`, so this difference cannot wrap,
        // whereas a sum with `size` might on a 32-bit host.
        if (size > end - body) {
            error = "the chunk \"" + Printable({reinterpret_cast<const char*>(bytes.data() + at), 4}) +
                    "\" of " + std::to_string(size) + " bytes runs past the end of the file";
            return nullptr;
        }
        std::span<const std::uint8_t> chunk = bytes.subspan(body, size);
        // The first fmt and the first data chunk count; repeats are passed over. Either may come
        // first, because the data is only remembered here and decoded after the loop.
        if (IdIs(bytes, at, "fmt ") && !format) {
            Format f;
            if (!ReadFormat(chunk, f, error)) return nullptr;
            format = f;
        } else if (IdIs(bytes, at, "data") && !haveData) {
            data = chunk;
            haveData = true;
        }
        at = body + size + (size & 1u);  // chunks are padded to even sizes
    }
    if (!format) {
        error = "no fmt chunk";
        return nullptr;
    }
    if (!haveData) {
        error = "no data chunk";
        return nullptr;
    }
    // An empty data chunk passes and gives a clip without samples; 6 bytes in blocks of 4 leave 2
    // over and are refused.
    if (data.size() % format->blockAlign != 0) {
        error = "the data chunk's " + std::to_string(data.size()) + " bytes are not whole frames of " +
                std::to_string(format->blockAlign);
        return nullptr;
    }

    std::vector<float> samples;
    if (format->bits == 8) {
        samples.reserve(data.size());
        // Unsigned bytes are centred on 128: 0 becomes -1, 128 becomes 0 and 255 about 0.992.
        for (std::uint8_t b : data) samples.push_back((static_cast<float>(b) - 128.0f) / 128.0f);
    } else {
        samples.reserve(data.size() / 2);
        // The signed cast brings back the sign: 0x8000 reads as -32768 and becomes -1.
        for (std::size_t i = 0; i + 1 < data.size(); i += 2)
            samples.push_back(static_cast<float>(static_cast<std::int16_t>(Le16(data, i))) / 32768.0f);
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), format->channels,
                                       static_cast<int>(format->sampleRate));
}

}  // namespace hh
