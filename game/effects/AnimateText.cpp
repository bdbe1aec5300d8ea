/*
 * Types text by decoding UTF-8 into UTF-16 units, then re-encoding them one at a time into a
 * growing UTF-8 prefix that replaces the target's text after each wait. DoTypeLetters picks the
 * clock and starts a routine; both public routines forward to Type. Each run keeps its position
 * and prefix in its own coroutine, so parallel runs share only the component's fields: the button,
 * the source, the clip and the warning flag.
 */
#include "game/effects/AnimateText.h"

#include <cstdint>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace hh {

namespace {

// The text as UTF-16 code units, the unit the typewriter reveals. Bytes that are not UTF-8 come
// out as U+FFFD so that bad data still types.
std::u16string ToUtf16(const std::string& s) {
    std::u16string out;
    std::size_t i = 0;
    while (i < s.size()) {
        auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
        std::uint32_t cp = 0xFFFD;
        std::size_t len = 1;
        std::uint8_t b0 = byte(i);
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 >> 5) == 0x6) {
            len = 2;
        } else if ((b0 >> 4) == 0xE) {
            len = 3;
        } else if ((b0 >> 3) == 0x1E) {
            len = 4;
        }
        if (len > 1) {
            // A sequence cut off by the end of the string clears ok here, which also keeps the
            // loop below from reading past the end.
            bool ok = i + len <= s.size();
            // Keeps only the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for
            // length 2, 3 or 4. For E2 82 AC, v goes 0x2, 0x82, 0x20AC.
            std::uint32_t v = b0 & (0x7F >> len);
            for (std::size_t k = 1; ok && k < len; ++k) {
                if ((byte(i + k) & 0xC0) != 0x80) ok = false;
                v = (v << 6) | (byte(i + k) & 0x3F);
            }
            // The smallest value each length may encode, indexed by length; it rejects overlong
            // forms such as C0 80, which decodes to 0 but needs at least 0x80.
            static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            if (ok && v >= kMin[len] && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) {
                cp = v;
            } else {
                // Only the lead byte is consumed, so decoding resumes at the very next byte and a
                // valid character after a broken one is not lost.
                len = 1;
            }
        }
        if (cp >= 0x10000) {
            // For U+1F600 this leaves 0xF600, which splits into 0xD83D and 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

void AnimateText::Describe(TypeInfo<AnimateText>& t) {
    t.Field("okBtn", &AnimateText::okBtn)
        .Field("source", &AnimateText::source)
        .Field("letterType", &AnimateText::letterType)
        .Op("PlayTypeSound", &AnimateText::PlayTypeSound);
}

void AnimateText::Start() {
    source = GetComponent<AudioSource>();
}

void AnimateText::DoTypeLetters(std::string text, Ref<UIText> textObject, bool isRealTime) {
    if (isRealTime) {
        StartRoutine(AnimateReal(std::move(text), std::move(textObject)));
    } else {
        StartRoutine(Animate(std::move(text), std::move(textObject)));
    }
}

Routine AnimateText::Animate(std::string text, Ref<UIText> textObj) {
    return Type(std::move(text), std::move(textObj), false);
}

Routine AnimateText::AnimateReal(std::string text, Ref<UIText> textObj) {
    return Type(std::move(text), std::move(textObj), true);
}

// The parameters are taken by value so that the coroutine owns them across its waits.
Routine AnimateText::Type(std::string text, Ref<UIText> target, bool isRealTime) {
    const std::u16string units = ToUtf16(text);
    std::string prefix;
    // The first half of a surrogate pair waits here for its second: UTF-8 cannot show half a
    // character, so that step shows the prefix without it.
    char16_t pendingHigh = 0;
    // The wait comes before each unit, so the first letter also takes one step, while an empty
    // text goes straight to the button.
    for (std::size_t index = 0; index < units.size(); ++index) {
        if (isRealTime) {
            co_await RealSeconds(kLetterSeconds);
        } else {
            co_await Seconds(kLetterSeconds);
        }
        const char16_t unit = units[index];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            pendingHigh = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF && pendingHigh) {
            // Joins the halves again: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            AppendUtf8(prefix, 0x10000 + ((pendingHigh - 0xD800u) << 10) + (unit - 0xDC00u));
            pendingHigh = 0;
        } else {
            AppendUtf8(prefix, unit);
        }
        if (letterType) PlayTypeSound();
        // Assigns the whole prefix, so two runs into the same text overwrite each other at every
        // step.
        target->text = prefix;
    }
    if (okBtn) okBtn->interactable = true;
}

void AnimateText::PlayTypeSound() {
    // Typing may begin before this component's Start has taken the source.
    if (!source) source = GetComponent<AudioSource>();
    if (!source) {
        if (!warnedNoSource_)
            Log("AnimateText: no AudioSource on \"" + gameObject().name + "\"; typing is silent");
        warnedNoSource_ = true;
        return;
    }
    source->clip = letterType;
    // A clip longer than the letter step sounds on across several letters instead of restarting at
    // each one.
    if (!source->isPlaying()) source->Play();
}

}  // namespace hh
