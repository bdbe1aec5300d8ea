#pragma once

#include <string>

#include "engine/core/Component.h"

namespace hh {

template <class T>
class TypeInfo;

// Saves a screenshot when the K key goes down: "Screenshot" + number + ".png", a bare name the
// engine places in the game's writable data folder. The number runs on across runs, kept in the
// preference "Screenshot" (the first is 1), and is never used twice: a number whose file cannot
// be written is logged and given up, and the next press tries the next one.
class CaptureScreen : public Component {
public:
    static void Describe(TypeInfo<CaptureScreen>& t);

    static constexpr const char* kPrefKey = "Screenshot";

    int num = 1;  // the number of the next screenshot

    void Start() override;
    void Update() override;

    // "Screenshot<n>.png".
    [[nodiscard]] static std::string FileName(int n);
};

}  // namespace hh
