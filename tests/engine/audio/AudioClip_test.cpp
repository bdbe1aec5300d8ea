/*
 * Checks the two ways of building a clip from data, the bytes of a WAV file and a JSON description
 * of a synthesised sound, and then loading by path. The WAV files are put together in memory:
 * small helpers append numbers and chunks, a struct of header values says what to write, and one
 * changed value gives one broken file. Cases that must fail expect no clip and an error text that
 * contains a given fragment.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/RegisterEngineAudio.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/World.h"

namespace hh {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low 16 bits with the low byte first, as RIFF stores numbers: 22050 is 0x5622 and
// becomes 0x22, 0x56. Higher bits are dropped.
void Put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
// The low half goes first, so all four bytes end up in little-endian order.
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Copies exactly four characters and no terminator, so the id must have at least four; that is why
// "fmt " is written with its space.
void PutId(Bytes& b, const char* id) {
    b.insert(b.end(), id, id + 4);
}
// The size counts the body alone. An odd body is followed by one zero byte that the size leaves
// out, because RIFF chunks start at even offsets: 5 bytes of body take 8 + 5 + 1 = 14 in the file.
void PutChunk(Bytes& b, const char* id, const Bytes& body) {
    PutId(b, id);
    Put32(b, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2) b.push_back(0);
}

// The parts of a WAV file, each of which a case may spoil.
struct WavShape {
    // Tag 1 stands for PCM in a WAV header.
    unsigned tag = 1, channels = 1, rate = 22050, bits = 16;
    int blockAlign = -1;  // -1: the right one
    // Four 16-bit samples, low byte first: 0, 32767, -32768 and 16384. Divided by 32768 they are
    // the 0, 32767/32768, -1 and 0.5 that the reading test expects.
    Bytes data = {0x00, 0x00, 0xFF, 0x7F, 0x00, 0x80, 0x00, 0x40};
    bool fmt = true, dataChunk = true, listFirst = false;
    // Added to the correct RIFF size, so 0 leaves the header truthful.
    int riffSizeDelta = 0;
    // The fields fill 16 bytes; a smaller number cuts the last ones off and a larger one pads with
    // zeros.
    std::size_t fmtSize = 16;
};

// Builds all that follows the RIFF size first, since that size has to count it. The default shape
// gives 4 for WAVE, 24 for the fmt chunk and 16 for the data chunk, so the size is 44 and the file
// has 52 bytes.
Bytes Wav(const WavShape& s) {
    // Ids that open a vector are given whole: GCC 12 at -O2 takes an insert into an empty vector
    // for an overflow (-Wstringop-overflow, a known false positive).
    Bytes body{'W', 'A', 'V', 'E'};
    // Five bytes, so that the chunk needs a pad byte and a reader that forgets it loses its place
    // before "fmt ".
    if (s.listFirst) PutChunk(body, "LIST", {'I', 'N', 'F', 'O', 'x'});
    if (s.fmt) {
        Bytes fmt;
        Put16(fmt, s.tag);
        Put16(fmt, s.channels);
        Put32(fmt, s.rate);
        // Bytes per frame: 2 channels of 8 bits give 2 * 8 / 8 = 2. A block size set by the case
        // is used as it is, and the byte rate below follows it.
        unsigned align = s.blockAlign >= 0 ? static_cast<unsigned>(s.blockAlign) : s.channels * s.bits / 8;
        Put32(fmt, s.rate * align);
        Put16(fmt, align);
        Put16(fmt, s.bits);
        // A size of 12 removes the block size and the bit depth, the last two fields written.
        fmt.resize(s.fmtSize, 0);
        PutChunk(body, "fmt ", fmt);
    }
    if (s.dataChunk) PutChunk(body, "data", s.data);
    Bytes file{'R', 'I', 'F', 'F'};
    // Added as signed numbers, so a delta may also be negative.
    Put32(file, static_cast<std::uint32_t>(static_cast<int>(body.size()) + s.riffSizeDelta));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

TEST(AudioClipWav, ReadsPcmFiles) {
    struct Case {
        const char* name;
        WavShape shape;
        int channels;
        std::vector<float> samples;
    };
    WavShape eightBitStereo;
    eightBitStereo.bits = 8;
    eightBitStereo.channels = 2;
    // 8-bit samples are unsigned around 128: (255 - 128) / 128 = 127/128, 0 gives -1 and 192 gives
    // 0.5. Two channels make this two frames.
    eightBitStereo.data = {128, 255, 0, 192};
    WavShape withList;
    withList.listFirst = true;
    const Case cases[] = {
        {"16-bit mono", WavShape{}, 1, {0.0f, 32767 / 32768.0f, -1.0f, 0.5f}},
        {"8-bit stereo", eightBitStereo, 2, {0.0f, 127 / 128.0f, -1.0f, 0.5f}},
        {"a LIST chunk of odd size first", withList, 1, {0.0f, 32767 / 32768.0f, -1.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = AudioClip::FromWav(Wav(c.shape), "test", error);
        ASSERT_TRUE(clip) << c.name << ": " << error;
        EXPECT_EQ(clip->channels(), c.channels) << c.name;
        EXPECT_EQ(clip->frequency(), 22050) << c.name;
        // Compared exactly, which works because division by a power of two loses nothing at these
        // sizes.
        EXPECT_EQ(clip->samples(), c.samples) << c.name;
        // Each case holds four values in all, so mono lasts 4 frames and stereo 2.
        EXPECT_DOUBLE_EQ(clip->lengthSeconds(), 4.0 / c.channels / 22050) << c.name;
    }
}

TEST(AudioClipWav, RejectsMalformedFilesWithAReason) {
    auto with = [](auto change) {
        WavShape s;
        change(s);
        return Wav(s);
    };
    Bytes truncated = Wav(WavShape{});
    // The header still announces 44 bytes after the size field, but only 41 are left.
    truncated.resize(truncated.size() - 3);
    Bytes chunkPastEnd = Wav(WavShape{});
    // Offset 40 is the low byte of that size in the default shape, so 8 becomes 255 with just 8
    // bytes remaining.
    chunkPastEnd[40] = 0xFF;  // the data chunk's size
    // A chunk id of binary bytes is quoted escaped, keeping the message on one line.
    Bytes binaryChunkId = chunkPastEnd;
    // Offsets 36 to 39 hold the id "data"; replacing the first two leaves "ta" to be seen in the
    // message.
    binaryChunkId[36] = '\n';
    binaryChunkId[37] = 0x01;
    // Each file has one fault and the words its message must contain. Two cases need some
    // arithmetic: a block size of 3 disagrees with one channel of 2 bytes, and dropping a byte
    // leaves 7 bytes of data, which frames of 2 cannot divide.
    const std::pair<Bytes, const char*> cases[] = {
        {Bytes{'R', 'I', 'F', 'F'}, "not a RIFF WAVE file"},
        {Bytes{}, "not a RIFF WAVE file"},
        {truncated, "RIFF size"},
        {with([](WavShape& s) { s.riffSizeDelta = 100; }), "RIFF size"},
        {chunkPastEnd, "runs past the end"},
        {binaryChunkId, R"(the chunk "\n\x01ta" of)"},
        {with([](WavShape& s) { s.fmtSize = 12; }), "fewer than 16"},
        {with([](WavShape& s) { s.tag = 3; }), "only PCM"},
        {with([](WavShape& s) { s.channels = 3; }), "3 channels"},
        {with([](WavShape& s) { s.bits = 24; }), "24 bits"},
        {with([](WavShape& s) { s.rate = 0; }), "sample rate 0"},
        {with([](WavShape& s) { s.blockAlign = 3; }), "block size 3"},
        {with([](WavShape& s) { s.data.pop_back(); }), "not whole frames"},
        {with([](WavShape& s) { s.fmt = false; }), "no fmt chunk"},
        {with([](WavShape& s) { s.dataChunk = false; }), "no data chunk"},
    };
    for (const auto& [bytes, fragment] : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::FromWav(bytes, "bad", error)) << fragment;
        EXPECT_NE(error.find(fragment), std::string::npos)
            << "expected \"" << fragment << "\", got: " << error;
    }
}

TEST(AudioClipWav, EveryCutOfAGoodFileIsRefused) {
    WavShape shape;
    // The extra chunk lets cuts fall inside an unrelated chunk and on its pad byte as well.
    shape.listFirst = true;
    const Bytes whole = Wav(shape);
    // Runs from the empty file to one byte short. Once the size field is complete, a shorter file
    // holds less than it announces.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        std::string error;
        EXPECT_FALSE(AudioClip::FromWav(std::span(whole.data(), n), "cut", error)) << n << " bytes";
    }
}

Json Synth(const char* json) {
    return Json::parse(json);
}

TEST(AudioClipSynth, LengthAndRateGiveTheSamples) {
    struct Case {
        const char* description;
        std::size_t frames;
        int rate;
    };
    // Frames are length times rate: 0.5 * 22050 = 11025 in the first case, which gives no rate and
    // so relies on the default of 22050, and 0.25 * 44100 = 11025 in the last.
    const Case cases[] = {
        {R"({"synth": {"length": 0.5, "layers": [{"wave": "sine", "frequency": 440}]}})", 11025, 22050},
        {R"({"synth": {"length": 1, "sampleRate": 8000, "layers": [{"wave": "noise"}]}})", 8000, 8000},
        {R"({"synth": {"length": 0.25, "sampleRate": 44100,
                       "layers": [{"wave": "saw", "frequency": 100, "frequencyEnd": 50}, {"wave": "square"}]}})",
         11025, 44100},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = AudioClip::FromSynth(Synth(c.description), "tone", error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->sampleFrames(), c.frames);
        EXPECT_EQ(clip->frequency(), c.rate);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_DOUBLE_EQ(clip->lengthSeconds(), static_cast<double>(c.frames) / c.rate);
    }
}

TEST(AudioClipSynth, EnvelopeShapesTheSoundAndNoiseRepeats) {
    const char* description = R"({"synth": {"length": 0.5, "seed": 9, "layers": [{"wave": "noise"}],
                                  "envelope": {"attack": 0.1, "decay": 0.1, "sustain": 0.5, "release": 0.1}}})";
    std::string error;
    auto a = AudioClip::FromSynth(Synth(description), "a", error);
    auto b = AudioClip::FromSynth(Synth(description), "b", error);
    ASSERT_TRUE(a && b) << error;
    // The same seed must give the same noise, sample for sample, in two separate builds.
    EXPECT_EQ(a->samples(), b->samples());
    // Largest magnitude between two times in seconds, end excluded. The factor 22050 is the
    // default rate, which this description leaves in force.
    auto peak = [&](double from, double to) {
        float m = 0;
        for (auto i = static_cast<std::size_t>(from * 22050); i < static_cast<std::size_t>(to * 22050); ++i)
            m = std::max(m, std::abs(a->samples()[i]));
        return m;
    };
    // After 0.01 s of a 0.1 s attack the level is at most 0.1.
    EXPECT_LT(peak(0, 0.01), 0.11f) << "attack";
    // The attack ends at 0.1 s with full level. Noise need not reach 1 in so short a span, hence
    // the looser 0.8.
    EXPECT_GT(peak(0.09, 0.11), 0.8f);
    EXPECT_LE(peak(0.25, 0.4), 0.5f) << "sustain";
    // The release runs from 0.4 to 0.5 s, so with 0.01 s left the level is at most 0.5 * 0.1 =
    // 0.05.
    EXPECT_LE(peak(0.49, 0.5), 0.05f) << "release";
}

TEST(AudioClipSynth, ANoteSoundsOnlyInItsSpanUnderItsOwnEnvelope) {
    // Two notes of a tune: the first from 0.1 s for 0.2 s, fading out over its last 0.1 s; the
    // second from 0.6 s to the clip's end.
    const char* description = R"({"synth": {"length": 1, "sampleRate": 8000, "layers": [
        {"wave": "square", "frequency": 100, "start": 0.1, "length": 0.2, "envelope": {"release": 0.1}},
        {"wave": "square", "frequency": 200, "start": 0.6}]}})";
    std::string error;
    auto clip = AudioClip::FromSynth(Synth(description), "tune", error);
    ASSERT_TRUE(clip) << error;
    auto peak = [&](double from, double to) {
        float m = 0;
        for (auto i = static_cast<std::size_t>(from * 8000); i < static_cast<std::size_t>(to * 8000); ++i)
            m = std::max(m, std::abs(clip->samples()[i]));
        return m;
    };
    EXPECT_EQ(peak(0, 0.1), 0) << "before the first note";
    // A square wave is at full swing throughout, so its peak is exactly 1 while the envelope is at
    // 1. The release begins only at 0.2 s.
    EXPECT_EQ(peak(0.1, 0.2), 1) << "the first note at full volume";
    // With 0.01 s left of the 0.1 s release, a tenth of the level remains.
    EXPECT_LT(peak(0.29, 0.3), 0.15f) << "its own release";
    EXPECT_EQ(peak(0.3, 0.6), 0) << "between the notes";
    EXPECT_EQ(peak(0.6, 1), 1) << "the second note to the end";
}

TEST(AudioClipSynth, RejectsBadDescriptionsWithTheKey) {
    // Each description has one fault, and the message must give the path to it, with the index for
    // an entry in a list. A start of 2 lies beyond the clip's single second.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"sound": {}})", "unknown key \"sound\""},
        {R"({"synth": {"layers": [{}]}})", "missing key \"length\""},
        {R"({"synth": {"length": 0, "layers": [{}]}})", "synth.length"},
        {R"({"synth": {"length": 1}})", "synth.layers"},
        {R"({"synth": {"length": 1, "layers": [{"wave": "organ"}]}})", "synth.layers[0].wave"},
        {R"({"synth": {"length": 1, "layers": [{"frequency": 20000}]}})", "synth.layers[0].frequency"},
        {R"({"synth": {"length": 1, "layers": [{}], "envelope": {"sustain": 2}}})", "synth.envelope.sustain"},
        {R"({"synth": {"length": 1, "layers": [{"start": 2}]}})", "synth.layers[0].start"},
        {R"({"synth": {"length": 1, "layers": [{"envelope": {"hold": 1}}]}})", "synth.layers[0].envelope"},
    };
    for (const auto& [json, fragment] : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::FromSynth(Synth(json), "bad", error)) << json;
        EXPECT_NE(error.find(fragment), std::string::npos) << error;
    }
}

TEST(AudioClipAsset, ContentSoundsLoadThroughAssets) {
    test::World world;
    RegisterEngineAudio(TypeRegistry::Instance());
    // The paths below are relative to this folder, so it has to be set before the first load.
    Assets::SetContentRoot(HH_CONTENT_DIR);
    for (const char* path : {"sounds/typewriter_key.json", "sounds/result_chime.json", "sounds/thunder.json",
                             "sounds/menu_theme.json", "sounds/menu_tap.json"}) {
        std::string error;
        auto clip = Assets::Load<AudioClip>(path, error);
        ASSERT_TRUE(clip) << path << ": " << error;
        EXPECT_GT(clip->length(), 0) << path;
    }
    std::string error;
    EXPECT_FALSE(Assets::Load<AudioClip>("sounds/missing.wav", error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace
}  // namespace hh
