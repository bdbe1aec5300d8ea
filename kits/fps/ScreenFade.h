#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Types.h"

namespace hh {

class ScreenOverlay;

// A full-screen fade through the ScreenOverlay on its object (added when missing, drawn above
// the user interface at `sortingOrder`). FadeIn covers the screen with the colour at once and
// clears it over the given seconds of real time (so it also clears while the game is paused), then switches
// the overlay off; FadeOut starts clear and covers the screen over the seconds, then stays covered. The
// colour's alpha is the cover's full opacity. A new fade replaces one under way. The level manager clones an
// object carrying it for each fade and destroys the clone afterwards.
class ScreenFade : public Component {
public:
    static void Describe(TypeInfo<ScreenFade>& t);

    Color color{0, 0, 0, 1};  // the colour of the ops that take only a length
    int sortingOrder = 1000;  // of an overlay this component adds

    void FadeIn(Color cover, float seconds);
    void FadeOut(Color cover, float seconds);
    // The same with `color`, for data (a length is the one argument an operation takes).
    void FadeInSeconds(float seconds) { FadeIn(color, seconds); }
    void FadeOutSeconds(float seconds) { FadeOut(color, seconds); }

    [[nodiscard]] bool isFading() const { return fading_; }
    // How opaque the cover is now, 0..1 of the colour's alpha.
    [[nodiscard]] float coverage() const;

    void Update() override;

private:
    void Begin(Color cover, float seconds, bool clearing);
    void Apply();
    ScreenOverlay& Overlay();

    Color cover_{0, 0, 0, 1};
    float lengthSeconds_ = 0;
    float elapsedSeconds_ = 0;
    bool clearing_ = true;
    bool fading_ = false;
};

}  // namespace hh
