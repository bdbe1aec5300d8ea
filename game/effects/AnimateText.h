#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"

namespace hh {

// The typewriter: reveals a text in a user-interface text one character (one UTF-16 code unit)
// every `kLetterSeconds`, plays `letterType` while letters come and makes `okBtn` interactable
// once the whole text stands. Objectives, the opening cutscene and dialogue all type through it.
// Needs an AudioSource on its object when `letterType` is set. Several typings may run at once,
// even into the same text; none stops another. Deactivating the object ends them where they are.
class AnimateText : public Component {
public:
    static void Describe(TypeInfo<AnimateText>& t);

    static constexpr float kLetterSeconds = 0.055f;

    Ref<UIButton> okBtn;                    // may be empty
    Ref<AudioSource> source;                // the one on this object, taken at start
    std::shared_ptr<AudioClip> letterType;  // may be empty: typing is silent

    void Start() override;

    // Starts typing `text` into `textObject` and returns at once; real-time typing goes on while
    // the time scale is 0.
    void DoTypeLetters(std::string text, Ref<UIText> textObject, bool isRealTime);
    // The typing routines, waiting in scaled and in real time. Start them with StartRoutine.
    Routine Animate(std::string text, Ref<UIText> textObj);
    Routine AnimateReal(std::string text, Ref<UIText> textObj);
    // Plays the typing sound unless it is playing already.
    void PlayTypeSound();

private:
    Routine Type(std::string text, Ref<UIText> target, bool isRealTime);

    bool warnedNoSource_ = false;
};

}  // namespace hh
