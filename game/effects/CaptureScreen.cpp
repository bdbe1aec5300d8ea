#include "game/effects/CaptureScreen.h"

#include <limits>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Screen.h"

namespace hh {

void CaptureScreen::Describe(TypeInfo<CaptureScreen>& t) {
    t.Field("num", &CaptureScreen::num);
}

std::string CaptureScreen::FileName(int n) {
    return "Screenshot" + std::to_string(n) + ".png";
}

void CaptureScreen::Start() {
    num = Prefs::GetInt(kPrefKey, 1);
    if (num < 1) {
        Log("CaptureScreen: the stored screenshot number " + std::to_string(num) +
            " is not a count; numbering starts at 1");
        num = 1;
    }
}

void CaptureScreen::Update() {
    if (!Input::GetKeyDown(KeyCode::K)) return;
    const std::string name = FileName(num);
    if (Screen::CaptureScreenshot(name, 1)) {
        Log("CaptureScreen: saved " + name);
    } else {
        Log("CaptureScreen: " + name + " could not be written; the next press tries " +
            FileName(num < std::numeric_limits<int>::max() ? num + 1 : 1));
    }
    // The number is spent either way, so that a name that cannot be written (a folder or a
    // read-only file standing in the way) does not keep every later press from saving.
    if (num == std::numeric_limits<int>::max()) {
        Log("CaptureScreen: screenshot numbers ran out; numbering starts again at 1");
        num = 1;
    } else {
        ++num;
    }
    Prefs::SetInt(kPrefKey, num);
}

}  // namespace hh
