#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class TypeInfo;
class AudioClip;
class AudioSource;
class NeighbourController;
class UIGroup;

// Makes a chase felt: while the neighbour follows the player a heartbeat loops and the edges of
// the screen darken to red; the moment he sets off a sting sounds over his shout, and when he
// loses the player without catching him a falling tone says the player got away. It only
// watches the neighbour (his `followingPlayer()` and `hasCaught()`) and changes nothing in the
// chase itself.
//
// Needs `neighbour`; `heartbeat` is a looping source (its clip the beat), `cues` a source for the
// one-shot `chaseStartClip` and `chaseLostClip`, `vignette` the group whose alpha fades in over
// `fadeSeconds` up to `vignetteAlpha`. Each of these may be left empty.
class ChaseFeedback final : public Component {
public:
    static void Describe(TypeInfo<ChaseFeedback>& t);

    Ref<NeighbourController> neighbour;
    Ref<AudioSource> heartbeat;
    Ref<AudioSource> cues;
    std::shared_ptr<AudioClip> chaseStartClip;
    std::shared_ptr<AudioClip> chaseLostClip;
    Ref<UIGroup> vignette;
    float vignetteAlpha = 0.85f;  // 0..1, while he follows
    float fadeSeconds = 0.4f;     // > 0; real seconds to fade in or out

    void Update() override;

    // Whether the chase is on as this component last saw it, for tests and the drive protocol.
    [[nodiscard]] bool chasing() const { return chasing_; }

private:
    void SetChasing(bool chasing);

    bool chasing_ = false;
};

}  // namespace hh
